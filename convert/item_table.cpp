#include "item_table.h"

#include <algorithm>
#include <cstring>

namespace tomrel32 {

ItemTable::ItemTable()
{
    names_.reserve(capacity);
    index_.fill(empty);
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
    // Two odd 64-bit multipliers with well-mixed bits (the golden ratio's and
    // xxHash's second prime), then the high bits folded into the low ones.
    constexpr std::uint64_t golden_ratio_64 = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t xxhash_prime_2 = 0xC2B2AE3D27D4EB4Full;
    std::uint64_t h = (head * golden_ratio_64) ^ (tail + name.size()) * xxhash_prime_2;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t ItemTable::find(std::string_view name) const
{
    for (std::size_t i = hash(name) % index_size;; i = (i + 1) % index_size) {
        const std::uint16_t slot = index_[i];
        if (slot == empty)
            return not_found;
        if (names_[slot].text() == name)
            return slot;
    }
}

void ItemTable::add(ItemName item)
{
    const auto slot = static_cast<std::uint16_t>(names_.size());
    const std::string_view name = item.text();
    names_.push_back(std::move(item));

    std::size_t i = hash(name) % index_size;
    while (index_[i] != empty)
        i = (i + 1) % index_size;
    index_[i] = slot;

    // The name and its ':', as a line that gives the item begins.
    LineStart start;
    const std::size_t compared = std::min(name.size() + 1, pattern_size);
    std::memcpy(start.bytes.data(), name.data(), std::min(name.size(), pattern_size));
    if (name.size() < pattern_size)
        start.bytes[name.size()] = ':';
    start.compared = (std::uint32_t{1} << compared) - 1;
    start.name_size = static_cast<std::uint32_t>(name.size());
    start.slot = slot;

    std::array<char, pattern_size> lead{};
    std::memcpy(lead.data(), start.bytes.data(), compared);
    for (LineStart& entry : lead_index_[lead_bucket(lead_key(lead.data()))]) {
        if (entry.slot == empty) {
            entry = start;
            break;
        }
    }
}

} // namespace tomrel32
