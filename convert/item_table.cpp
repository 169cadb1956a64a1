#include "item_table.h"

#include <algorithm>
#include <cstring>

namespace tomrel32 {

ItemTable::ItemTable()
{
    names_.reserve(capacity);
    index_.fill(empty);
    successor_.fill(empty);
}

std::size_t ItemTable::hash(std::string_view name)
{
    // The length and the first and last eight bytes tell item names apart
    // well enough, at a fixed cost however long a name is.
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = name.size() < 8 ? name.size() : 8;
    std::memcpy(&head, name.data(), n);
    std::memcpy(&tail, name.data() + name.size() - n, n);
    std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail + name.size()) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t ItemTable::find(std::string_view name) const
{
    const std::size_t slot = find_hashed(name);
    if (slot != not_found)
        remember_order(slot);
    return slot;
}

void ItemTable::remember_order(std::size_t slot) const
{
    if (last_found_ != empty)
        successor_[last_found_] = static_cast<std::uint16_t>(slot);
    last_found_ = static_cast<std::uint16_t>(slot);
}

std::size_t ItemTable::find_hashed(std::string_view name) const
{
    for (std::size_t i = hash(name) % index_size;; i = (i + 1) % index_size) {
        const std::uint16_t slot = index_[i];
        if (slot == empty)
            return not_found;
        if (equals(slot, name))
            return slot;
    }
}

void ItemTable::add(std::string_view name)
{
    std::size_t i = hash(name) % index_size;
    while (index_[i] != empty)
        i = (i + 1) % index_size;
    index_[i] = static_cast<std::uint16_t>(names_.size());
    std::memcpy(prefixes_[names_.size()].data(), name.data(), std::min(name.size(), prefix_size));
    names_.emplace_back(name);
    remember_order(names_.size() - 1);
}

} // namespace tomrel32
