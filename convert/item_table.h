#pragma once
// The table of item names: at most 256 distinct names in order of first
// appearance, looked up byte for byte and case-sensitively.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tomrel32 {

class ItemTable {
public:
    static constexpr std::size_t capacity = 256;
    static constexpr std::size_t not_found = static_cast<std::size_t>(-1);

    ItemTable();

    // The slot of name, or not_found. name is a padded view (byte_text.h).
    std::size_t find(std::string_view name) const;
    // The slot of the name expected next when line begins with it, byte for
    // byte, directly followed by ':'; otherwise not_found. Such a line's name
    // needs no colon search and no trimming: stored names hold no ':', no NUL
    // and nothing Trim removes. line is padded (byte_text.h).
    std::size_t match_expected(std::string_view line) const;
    // Appends a name not yet in the table; requires size() < capacity.
    void add(std::string_view name);

    // How many names the table holds, and the name in a slot below that.
    std::size_t size() const { return names_.size(); }
    const std::string& name(std::size_t slot) const { return names_[slot]; }

private:
    // Open addressing over twice the capacity, so a probe sequence always
    // meets an empty entry; gives the same slot a linear search would.
    static constexpr std::size_t index_size = 2 * capacity;
    static constexpr std::uint16_t empty = 0xffff;
    static constexpr std::size_t prefix_size = 16;

    static std::size_t hash(std::string_view name);
    bool equals(std::size_t slot, std::string_view name) const;
    std::size_t find_hashed(std::string_view name) const;
    void remember_order(std::size_t slot) const;

    std::vector<std::string> names_;
    // Each name's first bytes, zero-filled, so most names compare in one step.
    std::array<std::array<char, prefix_size>, capacity> prefixes_{};
    std::array<std::uint16_t, index_size> index_;
    // Documents mostly give their items in the same order as the documents
    // before, so match_expected tries the names that followed last time.
    mutable std::array<std::uint16_t, capacity> successor_;
    mutable std::uint16_t last_found_ = empty;
};

inline bool ItemTable::equals(std::size_t slot, std::string_view name) const
{
    const std::string& stored = names_[slot];
    if (stored.size() != name.size())
        return false;
    if (name.size() > prefix_size)
        return std::memcmp(stored.data(), name.data(), name.size()) == 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name.data()));
    const __m128i known = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prefixes_[slot].data()));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(wanted, known)));
    const unsigned used = (1u << name.size()) - 1;
    return (same & used) == used;
#else
    return std::memcmp(stored.data(), name.data(), name.size()) == 0;
#endif
}

inline std::size_t ItemTable::match_expected(std::string_view line) const
{
    if (last_found_ == empty)
        return not_found;
    // The item that followed last time, or the one after it when a document
    // leaves an item out; the order remembered stays as it was, so documents
    // with and without that item both find theirs here.
    std::uint16_t guess = successor_[last_found_];
    for (int tries = 0; tries < 2 && guess != empty; ++tries, guess = successor_[guess]) {
        const std::size_t length = names_[guess].size();
        if (line.size() > length && line[length] == ':' && equals(guess, line.substr(0, length))) {
            last_found_ = guess;
            return guess;
        }
    }
    return not_found;
}

} // namespace tomrel32
