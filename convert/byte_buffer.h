#pragma once
// A growing byte buffer whose room is not cleared first: memory is touched
// only where bytes are written, which keeps a line or a value of gigabytes
// from costing its size again in page faults and resident memory.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace tomrel32 {

class ByteBuffer {
public:
    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t capacity() const { return capacity_; }

    // Makes room for at least size bytes, keeping the first kept ones.
    // Grows at least twofold, so appending costs linear time.
    void reserve(std::size_t size, std::size_t kept)
    {
        if (size <= capacity_)
            return;
        const std::size_t grown = std::max(size, 2 * capacity_);
        auto bytes = std::make_unique_for_overwrite<char[]>(grown);
        if (kept > 0)
            std::memcpy(bytes.get(), bytes_.get(), kept);
        bytes_ = std::move(bytes);
        capacity_ = grown;
    }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
};

} // namespace tomrel32
