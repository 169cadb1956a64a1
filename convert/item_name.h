#pragma once
// An item name as the item tables hold it: in room of its own, which moves
// with the name from a chunk's table to the run's. A long name keeps the
// room it was read into rather than a copy, so it is held once, however
// long it is.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "byte_buffer.h"
#include "byte_text.h"
#include "memory_limits.h"

namespace tomrel32 {

class ItemName {
public:
    // Names at least this long keep the room they lie in, when its holder
    // can give it up; shorter ones are copied, which costs less than the
    // room they were read into.
    static constexpr std::size_t own_room_size = memory_limits::own_room_size;

    // name, a padded view (byte_text.h), in room of its own: that of its
    // holder (the scanner that read its line) for a long name where the
    // holder gives it up, otherwise a copy.
    explicit ItemName(std::string_view name, RoomHolder* holder = nullptr)
    {
        if (holder != nullptr && name.size() >= own_room_size)
            room_ = holder->take_room_of(name);
        if (room_.data() == nullptr) {
            room_.reserve(name.size() + line_padding);
            if (!name.empty()) // an empty view may have no bytes at all
                std::memcpy(room_.data(), name.data(), name.size());
            std::memset(room_.data() + name.size(), 0, line_padding);
            name = std::string_view(room_.data(), name.size());
        }
        text_ = name;
    }

    // The name, padded; valid as long as the name, wherever it moves.
    std::string_view text() const { return text_; }

private:
    ByteBuffer room_;
    std::string_view text_;
};

} // namespace tomrel32
