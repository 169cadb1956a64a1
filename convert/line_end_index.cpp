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
using line_bytes::lf;

// A block's line ends from its CR and LF bits (bit i: byte i): its CRs, and
// under cr_or_lf its LFs that no CR directly precedes. cr_before carries a
// CR in the block's last byte over to the next block (and into the first,
// from before the data).
template <LineEnds ends>
inline std::uint64_t block_line_ends(std::uint64_t crs, std::uint64_t lfs, std::uint64_t& cr_before)
{
    if constexpr (ends == LineEnds::cr)
        return crs;
    const std::uint64_t lone_lfs = lfs & ~(crs << 1 | cr_before);
    cr_before = crs >> 63;
    return crs | lone_lfs;
}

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
template <LineEnds ends>
std::uint32_t* index_by_16(const char* data, std::size_t size, std::uint32_t* out, std::uint64_t cr_before)
{
    for (std::size_t base = 0; base < size; base += line_end_block) {
        std::uint64_t crs = 0;
        std::uint64_t lfs = 0;
        for (std::size_t i = 0; i < line_end_block; i += blocks::width) {
            crs |= std::uint64_t{blocks::match(data + base + i, cr, cr)} << i;
            if constexpr (ends == LineEnds::cr_or_lf)
                lfs |= std::uint64_t{blocks::match(data + base + i, lf, lf)} << i;
        }
        const std::uint64_t found = blocks::below(block_line_ends<ends>(crs, lfs, cr_before), size - base);
        out = append_bit_positions(out, found, static_cast<std::uint32_t>(base), bit_count(found));
    }
    return out;
}

#if defined(TOMREL32_WIDE_BLOCKS)
// The bits of the thirty-two bytes at p that equal wanted.
[[gnu::target(TOMREL32_AVX2_TARGET)]] inline std::uint32_t equal_32(const char* p, __m256i wanted)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, wanted)));
}

template <LineEnds ends>
[[gnu::target(TOMREL32_AVX2_TARGET)]] std::uint32_t* index_by_32(const char* data, std::size_t size, std::uint32_t* out,
                                                                  std::uint64_t cr_before)
{
    const __m256i crs_wanted = _mm256_set1_epi8(cr);
    const __m256i lfs_wanted = _mm256_set1_epi8(lf);
    for (std::size_t base = 0; base < size; base += line_end_block) {
        const char* const block = data + base;
        const std::uint64_t crs = std::uint64_t{equal_32(block + 32, crs_wanted)} << 32 | equal_32(block, crs_wanted);
        std::uint64_t lfs = 0;
        if constexpr (ends == LineEnds::cr_or_lf)
            lfs = std::uint64_t{equal_32(block + 32, lfs_wanted)} << 32 | equal_32(block, lfs_wanted);
        const std::uint64_t found = blocks::below(block_line_ends<ends>(crs, lfs, cr_before), size - base);
        out = append_bit_positions(out, found, static_cast<std::uint32_t>(base), __builtin_popcountll(found));
    }
    return out;
}

template <LineEnds ends>
[[gnu::target(TOMREL32_AVX512BW_TARGET)]] std::uint32_t* index_by_64(const char* data, std::size_t size,
                                                                    std::uint32_t* out, std::uint64_t cr_before)
{
    const __m512i crs_wanted = _mm512_set1_epi8(cr);
    const __m512i lfs_wanted = _mm512_set1_epi8(lf);
    for (std::size_t base = 0; base < size; base += line_end_block) {
        const __m512i block = _mm512_loadu_si512(data + base);
        const std::uint64_t crs = _mm512_cmpeq_epi8_mask(block, crs_wanted);
        std::uint64_t lfs = 0;
        if constexpr (ends == LineEnds::cr_or_lf)
            lfs = _mm512_cmpeq_epi8_mask(block, lfs_wanted);
        const std::uint64_t found = blocks::below(block_line_ends<ends>(crs, lfs, cr_before), size - base);
        out = append_bit_positions(out, found, static_cast<std::uint32_t>(base), __builtin_popcountll(found));
    }
    return out;
}
#endif

using Indexer = std::uint32_t* (*)(const char*, std::size_t, std::uint32_t*, std::uint64_t);

template <LineEnds ends>
Indexer chosen_indexer()
{
#if defined(TOMREL32_WIDE_BLOCKS)
    const InstructionSet set = chosen_instruction_set();
    if (set == InstructionSet::avx512bw)
        return index_by_64<ends>;
    if (set == InstructionSet::avx2)
        return index_by_32<ends>;
#endif
    return index_by_16<ends>;
}

} // namespace

std::uint32_t* index_line_ends(const char* data, std::size_t size, std::uint32_t* out, LineEnds ends, bool cr_before)
{
    static const Indexer index_crs = chosen_indexer<LineEnds::cr>();
    static const Indexer index_crs_and_lone_lfs = chosen_indexer<LineEnds::cr_or_lf>();
    return (ends == LineEnds::cr ? index_crs : index_crs_and_lone_lfs)(data, size, out, cr_before);
}

} // namespace tomrel32
