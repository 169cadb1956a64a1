#pragma once
// Sixteen bytes compared at once, the primitive under the converter's
// searches, trimming, name matching and line-end index. SSE2 where the build
// has it; otherwise, and in a build with TOMREL32_PORTABLE, a plain loop that
// compilers vectorise where they can. Every function reads sixteen bytes at p,
// so p must have that many readable bytes (see line_padding, byte_text.h).

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && !defined(TOMREL32_PORTABLE)
#define TOMREL32_SSE2 1
#include <emmintrin.h>
#endif

namespace tomrel32::blocks {

inline constexpr std::size_t width = 16;

// Bit i set where byte i of the sixteen at p is a or b.
inline unsigned match(const char* p, char a, char b)
{
#if defined(TOMREL32_SSE2)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(a)), _mm_cmpeq_epi8(chunk, _mm_set1_epi8(b)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < width; ++i)
        mask |= static_cast<unsigned>(p[i] == a || p[i] == b) << i;
    return mask;
#endif
}

// Bit i set where byte i of the sixteen at p equals byte i of the sixteen at
// pattern.
inline unsigned equal(const char* p, const char* pattern)
{
#if defined(TOMREL32_SSE2)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < width; ++i)
        mask |= static_cast<unsigned>(p[i] == pattern[i]) << i;
    return mask;
#endif
}

// Bit i set where byte i of the sixteen at p is above 0x20, a byte Trim keeps.
inline unsigned above_space(const char* p)
{
#if defined(TOMREL32_SSE2)
    // SSE2 compares signed bytes: moving both sides by 0x80 makes the signed
    // comparison an unsigned one.
    constexpr char sign_flip = static_cast<char>(0x80);
    const __m128i chunk = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(sign_flip));
    const __m128i space = _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(chunk, space)));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < width; ++i)
        mask |= static_cast<unsigned>(static_cast<unsigned char>(p[i]) > 0x20) << i;
    return mask;
#endif
}

// Bit i set where byte i of the sixteen at p is a decimal digit, '0' to '9'.
inline unsigned digits(const char* p)
{
#if defined(TOMREL32_SSE2)
    // Signed compares: bytes from 0x80 up are negative and so below '0'.
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_and_si128(_mm_cmpgt_epi8(chunk, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(chunk, _mm_set1_epi8('9' + 1)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < width; ++i)
        mask |= static_cast<unsigned>(static_cast<unsigned char>(p[i] - '0') < 10) << i;
    return mask;
#endif
}

// The bits of mask below limit.
template <class Mask>
constexpr Mask below(Mask mask, std::size_t limit)
{
    return limit >= sizeof(Mask) * 8 ? mask : mask & ((Mask{1} << limit) - 1);
}

// Bit i set where byte i of the thirty-two at p is a or b, for i below limit.
inline std::uint32_t match32(const char* p, char a, char b, std::size_t limit)
{
    const std::uint32_t mask = match(p, a, b) | std::uint32_t{match(p + width, a, b)} << width;
    return below(mask, limit);
}

// Bit i set where byte i of the thirty-two at p is a decimal digit, for i
// below limit.
inline std::uint32_t digits32(const char* p, std::size_t limit)
{
    return below(digits(p) | std::uint32_t{digits(p + width)} << width, limit);
}

} // namespace tomrel32::blocks
