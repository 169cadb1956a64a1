#pragma once
// Room for one document's values in their written form. What is stored stays
// where it is until the arena is cleared, so no value is copied again to make
// room for another, however large it is.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "byte_text.h"
#include "memory_limits.h"

namespace tomrel32 {

class ValueArena {
public:
    static constexpr std::size_t first_block_size = memory_limits::value_arena_block;

    ValueArena() : first_(std::make_unique_for_overwrite<char[]>(first_block_size)), current_(first_.get()) {}

    // Room for size bytes, followed by line_padding bytes that may be
    // overwritten; commit then keeps the bytes before end.
    char* room_for(std::size_t size)
    {
        if (size + line_padding > capacity_ - used_)
            open_block(size + line_padding);
        return current_ + used_;
    }
    // room_for when the block in use has that room, otherwise nullptr: no
    // call, for a caller that has a slower path of its own.
    char* room_at_hand(std::size_t size)
    {
        return size + line_padding <= capacity_ - used_ ? current_ + used_ : nullptr;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - current_); }

    // Bytes kept since the arena was last cleared.
    std::size_t stored() const { return stored_before_ + used_; }

    // Forgets what is stored; blocks opened beyond the first are given back.
    void clear()
    {
        later_.clear();
        current_ = first_.get();
        capacity_ = first_block_size;
        used_ = stored_before_ = 0;
    }

private:
    void open_block(std::size_t size)
    {
        stored_before_ += used_;
        capacity_ = std::max(size, first_block_size);
        later_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
        current_ = later_.back().get();
        used_ = 0;
    }

    std::unique_ptr<char[]> first_;
    std::vector<std::unique_ptr<char[]>> later_;
    char* current_;
    std::size_t capacity_ = first_block_size;
    std::size_t used_ = 0;
    std::size_t stored_before_ = 0; // in blocks before current_
};

} // namespace tomrel32
