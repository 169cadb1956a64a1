#include "item_table.h"

namespace tomrel32 {

ItemTable::ItemTable()
{
    names_.reserve(capacity);
    index_.fill(empty);
}

std::size_t ItemTable::hash(std::string_view name)
{
    // FNV-1a: item names are short, and this is cheap and spreads well.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
}

std::size_t ItemTable::find(std::string_view name) const
{
    for (std::size_t i = hash(name) % index_size;; i = (i + 1) % index_size) {
        const std::uint16_t slot = index_[i];
        if (slot == empty)
            return not_found;
        if (names_[slot] == name)
            return slot;
    }
}

void ItemTable::add(std::string_view name)
{
    std::size_t i = hash(name) % index_size;
    while (index_[i] != empty)
        i = (i + 1) % index_size;
    index_[i] = static_cast<std::uint16_t>(names_.size());
    names_.emplace_back(name);
}

} // namespace tomrel32
