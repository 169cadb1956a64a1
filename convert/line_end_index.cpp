#include "line_end_index.h"

#include <bit>

#include "byte_blocks.h"
#include "instruction_set.h"
#include "line_rules.h"

// Processors differ in how wide a compare they have: SSE2 compares sixteen
// bytes, AVX2 thirty-two, AVX-512BW sixty-four straight into a bit mask.
// Each copy below is compiled for its own instruction set and the run's set
// picks one (instruction_set.h); a build with TOMREL32_PORTABLE, or for
// another processor, holds only the plain copy.
#if defined(TOMREL32_WIDE_BLOCKS)
#include <immintrin.h>
#endif

namespace tomrel32 {

namespace {
using line_bytes::cr;

// std::popcount, without the library call it becomes on processors that may
// lack the instruction: the classic sum of bit pairs, nibbles and bytes.
inline int bit_count(std::uint64_t x)
{
    constexpr std::uint64_t every_other_bit = 0x5555555555555555u;
    constexpr std::uint64_t low_pair_of_nibble = 0x3333333333333333u;
    constexpr std::uint64_t low_nibble_of_byte = 0x0f0f0f0f0f0f0f0fu;
    constexpr std::uint64_t one_per_byte = 0x0101010101010101u;
    x -= (x >> 1) & every_other_bit;
    x = (x & low_pair_of_nibble) + ((x >> 2) & low_pair_of_nibble);
    x = (x + (x >> 4)) & low_nibble_of_byte;
    return static_cast<int>((x * one_per_byte) >> 56); // the bytes' sum lands in the top byte
}

// Writes base plus the position of every set bit of mask, count of them, to
// out, in order, and returns the end of what it wrote. Stores four positions
// before it looks at how many there are, so a block's usual few lines cost
// no mispredicted branch; out must have room for four more than are set.
inline std::uint32_t* append_bit_positions(std::uint32_t* out, std::uint64_t mask, std::uint32_t base, int count)
{
    // Past the last set bit the stored positions are only a placeholder; the
    // top bit stands in, so that a zero mask needs no case of its own.
    constexpr std::uint64_t placeholder_bit = std::uint64_t{1} << 63;
    const auto lowest = [](std::uint64_t bits) {
        return static_cast<std::uint32_t>(std::countr_zero(bits | placeholder_bit));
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

// Sixteen bytes at a time: SSE2, or the plain loop of a portable build.
std::uint32_t* index_by_16(const char* data, std::size_t size, std::uint32_t* out)
{
    for (std::size_t base = 0; base < size; base += line_end_block) {
        std::uint64_t crs = 0;
        for (std::size_t i = 0; i < line_end_block; i += blocks::width)
            crs |= std::uint64_t{blocks::match(data + base + i, cr, cr)} << i;
        crs = blocks::below(crs, size - base);
        out = append_bit_positions(out, crs, static_cast<std::uint32_t>(base), bit_count(crs));
    }
    return out;
}

#if defined(TOMREL32_WIDE_BLOCKS)
[[gnu::target(TOMREL32_AVX2_TARGET)]] std::uint32_t* index_by_32(const char* data, std::size_t size, std::uint32_t* out)
{
    const __m256i crs_wanted = _mm256_set1_epi8(cr);
    for (std::size_t base = 0; base < size; base += line_end_block) {
        const auto* block = reinterpret_cast<const __m256i*>(data + base);
        const auto low =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(block), crs_wanted)));
        const auto high = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(block + 1), crs_wanted)));
        const std::uint64_t crs = blocks::below(std::uint64_t{high} << 32 | low, size - base);
        out = append_bit_positions(out, crs, static_cast<std::uint32_t>(base), __builtin_popcountll(crs));
    }
    return out;
}

[[gnu::target(TOMREL32_AVX512BW_TARGET)]] std::uint32_t* index_by_64(const char* data, std::size_t size,
                                                                    std::uint32_t* out)
{
    const __m512i crs_wanted = _mm512_set1_epi8(cr);
    for (std::size_t base = 0; base < size; base += line_end_block) {
        const __m512i block = _mm512_loadu_si512(data + base);
        const std::uint64_t crs = blocks::below(_mm512_cmpeq_epi8_mask(block, crs_wanted), size - base);
        out = append_bit_positions(out, crs, static_cast<std::uint32_t>(base), __builtin_popcountll(crs));
    }
    return out;
}
#endif

using Indexer = std::uint32_t* (*)(const char*, std::size_t, std::uint32_t*);

Indexer chosen_indexer()
{
#if defined(TOMREL32_WIDE_BLOCKS)
    const InstructionSet set = chosen_instruction_set();
    if (set == InstructionSet::avx512bw)
        return index_by_64;
    if (set == InstructionSet::avx2)
        return index_by_32;
#endif
    return index_by_16;
}

} // namespace

std::uint32_t* index_line_ends(const char* data, std::size_t size, std::uint32_t* out)
{
    static const Indexer index = chosen_indexer();
    return index(data, size, out);
}

} // namespace tomrel32
