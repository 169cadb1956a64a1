#pragma once
// Byte sources and sinks in memory, for driving the converter without files.

#include <cstring>
#include <string>
#include <string_view>

#include "byte_stream.h"
#include "file_error.h"

namespace tomrel32::testing {

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

    std::size_t read(char* buffer, std::size_t capacity) override
    {
        const std::size_t n = std::min(capacity, bytes_.size() - pos_);
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    void rewind() override { pos_ = 0; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Gives its bytes, from the start again after each rewind, until limit bytes
// have been read in all; then fails as a read fault does.
class FailingSource final : public ByteSource {
public:
    FailingSource(std::string_view bytes, std::size_t limit) : source_(bytes), left_(limit) {}

    std::size_t read(char* buffer, std::size_t capacity) override
    {
        if (left_ == 0)
            throw FileError(30);
        const std::size_t n = source_.read(buffer, std::min(capacity, left_));
        left_ -= n;
        return n;
    }
    void rewind() override { source_.rewind(); }

private:
    MemorySource source_;
    std::size_t left_;
};

class MemorySink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

// Takes bytes until its capacity is used up, then fails as a full disk does.
class FailingSink final : public ByteSink {
public:
    explicit FailingSink(std::size_t capacity) : capacity_(capacity) {}

    void write(const char* data, std::size_t size) override
    {
        if (bytes.size() + size > capacity_)
            throw FileError(101);
        bytes.append(data, size);
    }
    std::string bytes;

private:
    std::size_t capacity_;
};

} // namespace tomrel32::testing
