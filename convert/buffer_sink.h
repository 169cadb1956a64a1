#pragma once
// A sink that takes a filled buffer whole, in place of a copy of its bytes.

#include "byte_buffer.h"
#include "byte_stream.h"
#include <cstddef>

namespace tomrel32 {

class BufferSink : public ByteSink {
public:
    // Takes the first size bytes of buffer and leaves in it another buffer,
    // at least as large, to fill next; throws as write does.
    virtual void take(ByteBuffer& buffer, std::size_t size) = 0;
};

} // namespace tomrel32
