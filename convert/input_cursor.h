#pragma once
// The input from an offset on, one read after another, for a line reader.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "byte_stream.h"
#include "memory_limits.h"

namespace tomrel32 {

// Raised by a read of a cursor whose run is stopping: ends a worker's chunk
// wherever it is.
struct RunStopped {};

// Reads from a start offset on, and from there again after a rewind. Reads
// stop at a soft end, where what the reader needs usually ends, so that a
// chunk's last line seldom costs a whole buffer fill more; past it they go
// on in pieces that grow to the reader's whole buffer.
class InputCursor final : public ByteSource {
public:
    // stopping, when given, is looked at before every read.
    explicit InputCursor(RandomAccessSource& input, const std::atomic<bool>* stopping = nullptr)
        : input_(input), stopping_(stopping)
    {
    }

    void start_at(std::uint64_t start, std::uint64_t soft_end)
    {
        start_ = pos_ = start;
        soft_end_ = soft_end;
        past_soft_end_piece_ = first_piece_past_soft_end;
    }
    std::size_t read(char* buffer, std::size_t capacity) override
    {
        if (stopping_ != nullptr && stopping_->load(std::memory_order_relaxed))
            throw RunStopped{};
        std::size_t wanted = capacity;
        if (pos_ < soft_end_) {
            wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, soft_end_ - pos_));
        } else {
            wanted = std::min(wanted, past_soft_end_piece_);
            past_soft_end_piece_ = std::min(2 * past_soft_end_piece_, capacity);
        }
        const std::size_t n = input_.read_at(pos_, buffer, wanted);
        pos_ += n;
        return n;
    }
    void rewind() override { start_at(start_, soft_end_); }
    std::size_t read_again(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        if (stopping_ != nullptr && stopping_->load(std::memory_order_relaxed))
            throw RunStopped{};
        return input_.read_at(start_ + offset, buffer, capacity);
    }

private:
    static constexpr std::size_t first_piece_past_soft_end = memory_limits::first_piece_past_soft_end;

    RandomAccessSource& input_;
    const std::atomic<bool>* stopping_;
    std::uint64_t start_ = 0;
    std::uint64_t soft_end_ = 0;
    std::uint64_t pos_ = 0;
    std::size_t past_soft_end_piece_ = first_piece_past_soft_end;
};

} // namespace tomrel32
