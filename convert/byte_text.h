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

#include "byte_blocks.h"

namespace tomrel32 {

// The padding rule of the fast path: every line the reader hands out, every
// view into one, every value the document keeps and every room the CSV
// writer lends is followed by at least line_padding readable (and, for the
// rooms, writable) bytes. So texts are searched and copied sixteen and
// thirty-two bytes at a time with no byte-by-byte tail, and a block may
// reach past a text's end. The places that make padded bytes check it with
// a static_assert against this constant.
inline constexpr std::size_t line_padding = 32;

namespace detail {

constexpr bool trimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// How many of the first bytes of the padded text, at most sixteen, Trim
// removes from its front.
inline std::size_t leading_trimmed(std::string_view text)
{
    // A bit above the block, so a block of trimmed bytes counts sixteen.
    const unsigned kept = blocks::above_space(text.data()) | 1u << blocks::width;
    return std::min(static_cast<std::size_t>(std::countr_zero(kept)), text.size());
}

} // namespace detail

// The parts of a line before and after the byte at colon, which is inside
// it; views of a padded line are padded too.
inline std::string_view before(std::string_view line, std::size_t colon) { return {line.data(), colon}; }
inline std::string_view after(std::string_view line, std::size_t colon)
{
    return {line.data() + colon + 1, line.size() - colon - 1};
}

// How many bytes Trim removes from the front of the padded text: all of them
// when it holds no other byte.
inline std::size_t leading_trimmed_size(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); i += blocks::width) {
        if (const unsigned kept = blocks::above_space(text.data() + i))
            return std::min(i + static_cast<std::size_t>(std::countr_zero(kept)), text.size());
    }
    return text.size();
}

// The padded text without the bytes 0x00 to 0x20 at either end (control
// bytes and the ASCII space; a full-width space stays).
inline std::string_view trim(std::string_view text)
{
    std::size_t begin;
    // Nearly every name begins with a byte kept, and nearly every value after
    // ": " with one space and then a byte kept. Telling those from the rest
    // by a byte or two leaves the front to a predicted branch, not to the
    // block search that the value's later work would wait for.
    if (!detail::trimmed(text[0])) [[likely]] {
        begin = 0;
    } else if (!detail::trimmed(text[1])) [[likely]] {
        begin = std::min(std::size_t{1}, text.size());
    } else {
        begin = detail::leading_trimmed(text);
        // Sixteen trimmed bytes at the front are rare: the rest of them are
        // looked for a block at a time only then.
        if (begin == blocks::width) [[unlikely]]
            begin = leading_trimmed_size(text);
    }
    std::size_t end = text.size();
    while (end > begin && detail::trimmed(text[end - 1]))
        --end;
    return std::string_view(text.data() + begin, end - begin);
}

// One past the text's last byte that Trim keeps; 0 when it holds none.
inline std::size_t content_end(std::string_view text)
{
    std::size_t end = text.size();
    for (; end >= blocks::width; end -= blocks::width) {
        if (const unsigned kept = blocks::above_space(text.data() + end - blocks::width))
            return end - blocks::width + static_cast<std::size_t>(std::bit_width(kept));
    }
    while (end > 0 && detail::trimmed(text[end - 1]))
        --end;
    return end;
}

// Position of the first byte a or b in a padded text, or std::string_view::npos.
inline std::size_t find_either_in_padded(std::string_view text, char a, char b)
{
    for (std::size_t i = 0; i < text.size(); i += 2 * blocks::width) {
        if (const std::uint32_t mask = blocks::match32(text.data() + i, a, b, text.size() - i))
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    return std::string_view::npos;
}

// Position of the first byte c in a padded text, or std::string_view::npos.
inline std::size_t find_in_padded(std::string_view text, char c) { return find_either_in_padded(text, c, c); }

// How many bytes c a padded text holds.
inline std::size_t count_in_padded(std::string_view text, char c)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += 2 * blocks::width)
        count += static_cast<std::size_t>(std::popcount(blocks::match32(text.data() + i, c, c, text.size() - i)));
    return count;
}

// Copies size bytes thirty-two at a time and returns to + size. Copies the
// first thirty-two even when size is smaller, so most values cost no branch:
// reads up to 32 bytes past from + size and writes up to 32 past to + size,
// so both must be padded by line_padding.
inline char* copy_padded(char* to, const char* from, std::size_t size)
{
#if defined(TOMREL32_SSE2)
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
