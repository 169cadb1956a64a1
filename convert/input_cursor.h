#pragma once
// A range of the input, one read after another, for a line reader.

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

// How far a range's reads may go: to end, which is where the range ends when
// final, and otherwise only as far as is known so far.
struct ReadLimit {
    std::uint64_t end = 0;
    bool final = true;
};

// Says how far a range may be read once its reads reach a limit that is not
// final.
class ReadLimits {
public:
    // The limit that follows reached, further on; may wait or raise.
    virtual ReadLimit after(const ReadLimit& reached) = 0;

protected:
    ~ReadLimits() = default;
};

// Reads the range from a start offset to its limit, and from its start again
// after a rewind. A read that reaches a limit that is not final asks limits
// for the next one first. A source that ends before the limit ends the range
// there: the input was cut.
class InputCursor final : public ByteSource {
public:
    // stopping, when given, is looked at before every read; limits extends
    // the limits that are not final, and only a cursor given it may start
    // with one.
    explicit InputCursor(RandomAccessSource& input, const std::atomic<bool>* stopping = nullptr,
                         ReadLimits* limits = nullptr)
        : input_(input), stopping_(stopping), limits_(limits)
    {
    }

    void start_at(std::uint64_t start, ReadLimit limit)
    {
        start_ = pos_ = start;
        limit_ = limit;
    }
    std::size_t read(char* buffer, std::size_t capacity) override
    {
        if (stopping_ != nullptr && stopping_->load(std::memory_order_relaxed))
            throw RunStopped{};
        while (!limit_.final && pos_ >= limit_.end)
            limit_ = limits_->after(limit_);
        if (pos_ >= limit_.end)
            return 0;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, limit_.end - pos_));
        const std::size_t n = input_.read_at(pos_, buffer, wanted);
        pos_ += n;
        return n;
    }
    // Back to the start; the limit stays as far as it is known.
    void rewind() override { pos_ = start_; }
    // Bytes read before, from offset on again, within the range's limit.
    std::size_t read_again(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        if (stopping_ != nullptr && stopping_->load(std::memory_order_relaxed))
            throw RunStopped{};
        const std::uint64_t at = start_ + offset;
        if (at >= limit_.end)
            return 0;
        return input_.read_at(at, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(capacity, limit_.end - at)));
    }

    std::uint64_t start() const { return start_; }
    ReadLimit limit() const { return limit_; }

private:
    RandomAccessSource& input_;
    const std::atomic<bool>* stopping_;
    ReadLimits* limits_;
    std::uint64_t start_ = 0;
    std::uint64_t pos_ = 0;
    ReadLimit limit_;
};

} // namespace tomrel32
