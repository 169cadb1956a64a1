#pragma once
// Where the converter's bytes come from and go to: files in the program,
// memory in tests and fuzzing.

#include <cstddef>

namespace tomrel32 {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to capacity bytes into buffer; 0 only at the end of the input.
    virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
    // Goes back to the first byte, for the second pass.
    virtual void rewind() = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all size bytes or throws.
    virtual void write(const char* data, std::size_t size) = 0;
};

} // namespace tomrel32
