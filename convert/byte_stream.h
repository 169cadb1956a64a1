#pragma once
// Where the converter's bytes come from and go to: files in the program,
// memory in tests and fuzzing.

#include <cstddef>

namespace tomrel32 {

class ByteSource {
public:
    // Readable bytes that follow every view (below), so that a reader may
    // look at its bytes in blocks that reach past the view's end.
    static constexpr std::size_t view_padding = 64;

    virtual ~ByteSource() = default;
    // Reads up to capacity bytes into buffer; 0 only at the end of the input.
    virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
    // Goes back to the first byte, for the second pass.
    virtual void rewind() = 0;
    // Lends up to capacity next bytes of the input in place and sets size to
    // how many (0 only at the end of the input); they are followed by
    // view_padding readable bytes and valid until the next call of any
    // member. nullptr when it cannot lend them: read takes the same bytes
    // then. Sources that only copy keep this default.
    virtual const char* view(std::size_t /*capacity*/, std::size_t& /*size*/) { return nullptr; }
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all size bytes or throws.
    virtual void write(const char* data, std::size_t size) = 0;
};

} // namespace tomrel32
