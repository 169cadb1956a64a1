#pragma once
// Where the converter's bytes come from and go to: files in the program,
// memory in tests and fuzzing.

#include <cstddef>
#include <cstdint>

namespace tomrel32 {

// The converter's input: a file read at any offset, by several threads at
// once, so that chunks of it are converted side by side. Another program may
// append to it or cut it while a run reads it.
class RandomAccessSource {
public:
    virtual ~RandomAccessSource() = default;
    // The input's size when it was opened: a run reads no byte past it, so
    // what is appended later is not part of the run.
    virtual std::uint64_t size() const = 0;
    // Reads up to capacity bytes from offset into buffer; 0 only at or past
    // the end of the input. Safe to call from several threads at once.
    virtual std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) = 0;
};

// Bytes one after another, from the start again after a rewind: what the line
// reader takes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to capacity bytes into buffer; 0 only at the end of the input.
    virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
    // Goes back to the first byte.
    virtual void rewind() = 0;
    // Reads up to capacity bytes that a read gave before, from offset
    // (counted from the first byte) on, into buffer; 0 only at the end of
    // the input.
    virtual std::size_t read_again(std::uint64_t offset, char* buffer, std::size_t capacity) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all size bytes or throws.
    virtual void write(const char* data, std::size_t size) = 0;
    // Whether start_over can take back what was written: a regular file can,
    // a pipe or a device cannot.
    virtual bool can_start_over() const { return false; }
    // Drops every byte written so far, so that the next write is the first
    // byte again; only where can_start_over. Throws as write does.
    virtual void start_over() {}
};

} // namespace tomrel32
