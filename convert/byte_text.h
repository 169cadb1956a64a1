#pragma once
// Byte text helpers. Names and values are bytes in the file's own encoding;
// ':' and '"' never occur inside a multi-byte character of code page 932 or
// of UTF-8, so byte searches are character searches for them. They run for
// every line of files of gigabytes, hence inline.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) && !defined(TOMREL32_PORTABLE)
#include <emmintrin.h>
#endif

namespace tomrel32 {

// Lines from LineReader, and views into them, are followed by at least
// line_padding readable bytes, so they are searched and copied many bytes at
// a time without a byte-by-byte tail.
inline constexpr std::size_t line_padding = 32;

namespace detail {
// Bit i set where byte i of the sixteen at p is a or b, for the bytes below
// limit; p must have sixteen readable bytes.
inline unsigned match_mask(const char* p, char a, char b, std::size_t limit)
{
#if defined(__SSE2__) && !defined(TOMREL32_PORTABLE)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(a)),
                                      _mm_cmpeq_epi8(chunk, _mm_set1_epi8(b)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= static_cast<unsigned>(p[i] == a || p[i] == b) << i;
#endif
    return limit >= 16 ? mask : mask & ((1u << limit) - 1);
}

// match_mask over the thirty-two bytes at p.
inline std::uint32_t match_mask32(const char* p, char a, char b, std::size_t limit)
{
    const std::uint64_t mask = match_mask(p, a, b, 16) | std::uint64_t{match_mask(p + 16, a, b, 16)} << 16;
    return static_cast<std::uint32_t>(limit >= 32 ? mask : mask & ((std::uint64_t{1} << limit) - 1));
}

constexpr bool trimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// How many of the first bytes of the padded text, at most sixteen, Trim
// removes from its front.
inline std::size_t leading_trimmed(std::string_view text)
{
#if defined(__SSE2__) && !defined(TOMREL32_PORTABLE)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()));
    // Unsigned "above 0x20" as a signed comparison of the bytes moved by 0x80.
    const __m128i kept = _mm_cmpgt_epi8(_mm_xor_si128(chunk, _mm_set1_epi8(static_cast<char>(0x80))),
                                        _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(kept)) | 1u << 16;
    return std::min(static_cast<std::size_t>(std::countr_zero(mask)), text.size());
#else
    std::size_t count = 0;
    while (count < 16 && count < text.size() && trimmed(text[count]))
        ++count;
    return count;
#endif
}

inline constexpr std::size_t block_size = 64;

// std::popcount, without the library call it becomes on processors that
// may lack the instruction.
inline int bit_count(std::uint64_t x)
{
#if defined(__POPCNT__) && !defined(TOMREL32_PORTABLE)
    return std::popcount(x);
#else
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

// Bit i set where byte i of the block at p is c, for the bytes below limit;
// p must have block_size readable bytes.
inline std::uint64_t block_mask(const char* p, char c, std::size_t limit)
{
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < block_size; i += 16)
        mask |= std::uint64_t{match_mask(p + i, c, c, 16)} << i;
    return limit >= block_size ? mask : mask & ((std::uint64_t{1} << limit) - 1);
}

// Writes base plus the position of every set bit of mask to out, in order,
// and returns the end of what it wrote. Stores four positions before it
// looks at how many there are, so a block's usual few lines cost no
// mispredicted branch; out must have room for four more than are set.
inline std::uint32_t* append_bit_positions(std::uint32_t* out, std::uint64_t mask, std::uint32_t base)
{
    const int count = bit_count(mask);
    // Past the last set bit the stored positions are only a placeholder; the
    // top bit stands in, so that a zero mask needs no case of its own.
    const auto lowest = [](std::uint64_t bits) {
        return static_cast<std::uint32_t>(std::countr_zero(bits | std::uint64_t{1} << 63));
    };
    for (int i = 0; i < 4; ++i) {
        out[i] = base + lowest(mask);
        mask &= mask - 1;
    }
    for (int i = 4; i < count; ++i) {
        out[i] = base + lowest(mask);
        mask &= mask - 1;
    }
    return out + count;
}
} // namespace detail

// The parts of a line before and after the byte at colon, which is inside
// it; views of a padded line are padded too.
inline std::string_view before(std::string_view line, std::size_t colon) { return {line.data(), colon}; }
inline std::string_view after(std::string_view line, std::size_t colon)
{
    return {line.data() + colon + 1, line.size() - colon - 1};
}

// The padded text without the bytes 0x00 to 0x20 at either end (control
// bytes and the ASCII space; a full-width space stays).
inline std::string_view trim(std::string_view text)
{
    std::size_t begin = detail::leading_trimmed(text);
    std::size_t end = text.size();
    while (begin < end && detail::trimmed(text[begin]))
        ++begin;
    while (end > begin && detail::trimmed(text[end - 1]))
        --end;
    return std::string_view(text.data() + begin, end - begin);
}

// Position of the first byte a or b in a padded text, or std::string_view::npos.
inline std::size_t find_either_in_padded(std::string_view text, char a, char b)
{
    for (std::size_t i = 0; i < text.size(); i += 32) {
        if (const std::uint32_t mask = detail::match_mask32(text.data() + i, a, b, text.size() - i))
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    return std::string_view::npos;
}

// Position of the first byte c in a padded text, or std::string_view::npos.
inline std::size_t find_in_padded(std::string_view text, char c) { return find_either_in_padded(text, c, c); }

// Copies size bytes thirty-two at a time and returns to + size. Copies the
// first thirty-two even when size is smaller, so most values cost no branch:
// reads up to 32 bytes past from + size and writes up to 32 past to + size,
// so both must be padded by line_padding.
inline char* copy_padded(char* to, const char* from, std::size_t size)
{
#if defined(__SSE2__) && !defined(TOMREL32_PORTABLE)
    std::size_t i = 0;
    do {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16), high);
        i += 32;
    } while (i < size);
#else
    std::memcpy(to, from, size);
#endif
    return to + size;
}

// Position of the padded line's first ':' standing before its first NUL byte,
// or std::string_view::npos when there is none: the line ends at a NUL for
// this search.
inline std::size_t find_item_colon(std::string_view line)
{
    const std::size_t hit = find_either_in_padded(line, ':', '\0');
    return hit != std::string_view::npos && line[hit] == ':' ? hit : std::string_view::npos;
}

} // namespace tomrel32
