#pragma once
// Byte text helpers. Names and values are bytes in the file's own encoding;
// ':' and '"' never occur inside a multi-byte character of code page 932 or
// of UTF-8, so byte searches are character searches for them. They run for
// every line of files of gigabytes, hence inline.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tomrel32 {

// Position of the first byte c in text, or std::string_view::npos. Names,
// values and lines are mostly short, where memchr's set-up costs more than
// the search: sixteen bytes are compared at a time inline instead.
inline std::size_t find_byte(std::string_view text, char c)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted));
        if (hits != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    }
#endif
    for (; i < text.size(); ++i) {
        if (text[i] == c)
            return i;
    }
    return std::string_view::npos;
}

// The text without the bytes 0x00 to 0x20 at either end (control bytes and
// the ASCII space; a full-width space stays).
inline std::string_view trim(std::string_view text)
{
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Position of the line's first ':' standing before its first NUL byte, or
// std::string_view::npos when there is none.
inline std::size_t find_item_colon(std::string_view line)
{
    const std::size_t colon = find_byte(line, ':');
    if (colon == std::string_view::npos)
        return colon;
    // A ':' after a NUL byte does not count: the line ends there for this search.
    return find_byte(line.substr(0, colon), '\0') == std::string_view::npos ? colon : std::string_view::npos;
}

} // namespace tomrel32
