#pragma once
// A growing byte buffer whose room is not cleared first: memory is touched
// only where bytes are written, which keeps a line or a value of gigabytes
// from costing its size again in page faults and resident memory. It grows
// by realloc, which moves a large buffer by remapping its pages rather than
// copying them, so growing one never holds two copies.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string_view>
#include <utility>

#include "memory_limits.h"

namespace tomrel32 {

class ByteBuffer {
public:
    static constexpr std::size_t large_growth_step = memory_limits::large_growth_step;

    ByteBuffer() = default;
    ~ByteBuffer() { std::free(bytes_); }
    ByteBuffer(ByteBuffer&& other) noexcept
        : bytes_(std::exchange(other.bytes_, nullptr)), capacity_(std::exchange(other.capacity_, 0))
    {
    }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept
    {
        ByteBuffer gone(std::move(*this));
        bytes_ = std::exchange(other.bytes_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    char* data() { return bytes_; }
    const char* data() const { return bytes_; }
    std::size_t capacity() const { return capacity_; }

    // Makes room for at least size bytes, keeping the bytes already there;
    // throws std::bad_alloc when memory runs out. Grows twofold while small,
    // so appending costs linear time, and by a fixed step once large, where
    // growing remaps rather than copies: the room never outgrows its bytes by
    // more than that step.
    void reserve(std::size_t size)
    {
        if (size <= capacity_)
            return;
        const std::size_t step = std::min(capacity_, large_growth_step);
        const std::size_t grown = std::max(size, capacity_ + step);
        void* bytes = std::realloc(bytes_, grown);
        if (bytes == nullptr)
            throw std::bad_alloc();
        bytes_ = static_cast<char*>(bytes);
        capacity_ = grown;
    }

    // Gives all room back.
    void release() { *this = ByteBuffer(); }

private:
    char* bytes_ = nullptr;
    std::size_t capacity_ = 0;
};

// What holds texts in room of its own that it can give up: a large value or
// a long name keeps that room rather than a copy of its bytes.
class RoomHolder {
public:
    // The room text lies in, given up, when text lies in such room: views
    // into it stay valid there, followed by its padding. Otherwise an empty
    // buffer.
    virtual ByteBuffer take_room_of(std::string_view text) = 0;

protected:
    ~RoomHolder() = default;
};

} // namespace tomrel32
