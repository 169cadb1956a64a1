#pragma once
// The table of item names: at most 256 distinct names in order of first
// appearance, looked up byte for byte and case-sensitively.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_blocks.h"
#include "byte_buffer.h"
#include "item_name.h"

namespace tomrel32 {

class ItemTable {
public:
    static constexpr std::size_t capacity = 256;
    static constexpr std::size_t not_found = static_cast<std::size_t>(-1);

    ItemTable();

    // The slot of name, or not_found. name is a padded view (byte_text.h).
    std::size_t find(std::string_view name) const;
    // A line's item found by its first bytes: the slot, and where the line's
    // ':' is.
    struct LineItem {
        std::size_t slot;
        std::size_t colon;
    };
    // The item whose name line begins with, byte for byte, directly followed
    // by ':'; slot not_found otherwise. Such a line's name needs no colon
    // search and no trimming: stored names hold no ':', no NUL and nothing
    // Trim removes. Most item lines are written that way; the others are
    // left to find. line is padded (byte_text.h).
    LineItem match_line_start(std::string_view line) const;
    // Appends a name not yet in the table; requires size() < capacity. A
    // long name keeps the room it lies in, when its holder can give it up
    // (item_name.h).
    void add(std::string_view name, RoomHolder* holder = nullptr) { add(ItemName(name, holder)); }
    // Appends a name not yet in the table, taken from another table's names;
    // requires size() < capacity.
    void add(ItemName name);

    // How many names the table holds, and the name in a slot below that,
    // padded (byte_text.h).
    std::size_t size() const { return names_.size(); }
    std::string_view name(std::size_t slot) const { return names_[slot].text(); }
    // The names in slot order, taken out of the table, which is then of no
    // further use.
    std::vector<ItemName> take_names() && { return std::move(names_); }

private:
    static constexpr std::uint16_t empty = 0xffff;
    static constexpr std::size_t pattern_size = blocks::width;

    // A name followed by ':' as it begins a line: its first bytes, a bit for
    // each of them that takes part in the comparison, and its slot.
    struct LineStart {
        std::array<char, pattern_size> bytes{};
        std::uint32_t compared = 0;
        std::uint32_t name_size = 0;
        std::uint16_t slot = empty;
    };

    // Lines are told apart by the bytes of their name among their first
    // four, so a line is looked up before its colon is searched for. A
    // bucket holds the names' line starts themselves, not their slots, so a
    // line waits for one load before its compare, not two. Two names per
    // bucket; a third in a bucket is left to find.
    static constexpr unsigned lead_bits = 10;
    using LeadBucket = std::array<LineStart, 2>;
    static std::uint32_t lead_key(const char* padded);
    static std::size_t lead_bucket(std::uint32_t key);
    bool starts_line(const LineStart& start, std::string_view line) const;

    // Open addressing over twice the capacity, so a probe sequence always
    // meets an empty entry; gives the same slot a linear search would.
    static constexpr std::size_t index_size = 2 * capacity;
    static std::size_t hash(std::string_view name);

    std::vector<ItemName> names_;
    std::array<LeadBucket, std::size_t{1} << lead_bits> lead_index_{};
    std::array<std::uint16_t, index_size> index_;
};

// The line's first four bytes, those from its first ':' on set to zero.
inline std::uint32_t ItemTable::lead_key(const char* padded)
{
    constexpr std::uint32_t colon_in_every_byte = 0x3A3A3A3Au;
    constexpr std::uint32_t one_in_every_byte = 0x01010101u;
    constexpr std::uint32_t top_bit_of_every_byte = 0x80808080u;
    // Where a fifth byte's top bit would be: stands for "no ':'".
    constexpr std::uint64_t no_colon = std::uint64_t{1} << 39;

    std::uint32_t key;
    std::memcpy(&key, padded, sizeof key);
    // The classic zero-byte test on the key with ':' made zero: the top bit
    // of the first ':' byte is set (later bytes may be wrong, which does not
    // matter, the lowest set bit is taken).
    const std::uint32_t x = key ^ colon_in_every_byte;
    const std::uint64_t colons = ((x - one_in_every_byte) & ~x & top_bit_of_every_byte) | no_colon;
    const unsigned name_bits = static_cast<unsigned>(std::countr_zero(colons)) - 7;
    return static_cast<std::uint32_t>(key & ((std::uint64_t{1} << name_bits) - 1));
}

inline std::size_t ItemTable::lead_bucket(std::uint32_t key)
{
    // Fibonacci hashing: 2^32 divided by the golden ratio spreads the key's
    // bits over the top ones, which pick the bucket.
    constexpr std::uint32_t golden_ratio_32 = 0x9E3779B1u;
    return static_cast<std::size_t>((key * golden_ratio_32) >> (32 - lead_bits));
}

inline bool ItemTable::starts_line(const LineStart& start, std::string_view line) const
{
    if (line.size() <= start.name_size)
        return false;
    if ((blocks::equal(line.data(), start.bytes.data()) & start.compared) != start.compared)
        return false;
    // A name too long for the pattern is compared whole.
    return start.name_size < pattern_size ||
           (line[start.name_size] == ':' && std::memcmp(line.data(), name(start.slot).data(), start.name_size) == 0);
}

inline ItemTable::LineItem ItemTable::match_line_start(std::string_view line) const
{
    const LeadBucket& bucket = lead_index_[lead_bucket(lead_key(line.data()))];
    for (const LineStart& start : bucket) {
        if (start.slot == empty)
            break;
        if (starts_line(start, line))
            return {start.slot, start.name_size};
    }
    return {not_found, 0};
}

} // namespace tomrel32
