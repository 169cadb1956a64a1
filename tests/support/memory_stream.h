#pragma once
// Byte sources and sinks in memory, for driving the converter without files.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "byte_stream.h"
#include "file_error.h"

namespace tomrel32::testing {

// Bytes in memory, read one after another (by a line reader) or at any
// offset (by a run).
class MemorySource final : public ByteSource, public RandomAccessSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

    std::size_t read(char* buffer, std::size_t capacity) override
    {
        const std::size_t n = read_at(pos_, buffer, capacity);
        pos_ += n;
        return n;
    }
    void rewind() override { pos_ = 0; }
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t read_again(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        return read_at(offset, buffer, capacity);
    }
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        if (offset >= bytes_.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(capacity, bytes_.size() - offset);
        std::memcpy(buffer, bytes_.data() + offset, n);
        return n;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

class MemorySink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override
    {
        bytes.append(data, size);
        written_.store(true);
    }
    // Whether any bytes have arrived; safe to ask from any thread.
    bool written() const { return written_.load(); }
    std::string bytes;

private:
    std::atomic<bool> written_ = false;
};

// Bytes in memory that can start over, as an output file can: a run written
// to it goes through its input once where the first chunk's names are all.
class MemoryFile final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    bool can_start_over() const override { return true; }
    void start_over() override
    {
        bytes.clear();
        ++starts_over;
    }
    std::string bytes;
    int starts_over = 0;
};

// Gives its bytes until a read of the given pass (1 or 2) reaches the byte at
// fault_offset; that read fails as a read fault does. The second pass is the
// one after the run's output took its first bytes: a run writes the header
// after its first pass has read its last byte and before its second reads.
class FailingSource final : public RandomAccessSource {
public:
    FailingSource(std::string_view bytes, int fault_pass, std::size_t fault_offset, const MemorySink& output)
        : source_(bytes), fault_pass_(fault_pass), fault_offset_(fault_offset), output_(output)
    {
    }

    std::uint64_t size() const override { return source_.size(); }
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        const int pass = output_.written() ? 2 : 1;
        if (pass == fault_pass_ && offset + capacity > fault_offset_)
            throw FileError(read_fault);
        return source_.read_at(offset, buffer, capacity);
    }

private:
    MemorySource source_;
    int fault_pass_;
    std::size_t fault_offset_;
    const MemorySink& output_;
};

// Takes bytes until its capacity is used up, then fails as a full disk does.
class FailingSink final : public ByteSink {
public:
    explicit FailingSink(std::size_t capacity) : capacity_(capacity) {}

    void write(const char* data, std::size_t size) override
    {
        if (bytes.size() + size > capacity_)
            throw FileError(disk_full);
        bytes.append(data, size);
    }
    std::string bytes;

private:
    std::size_t capacity_;
};

} // namespace tomrel32::testing
