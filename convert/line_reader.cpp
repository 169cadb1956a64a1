#include "line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "byte_blocks.h"

namespace tomrel32 {

namespace {
using line_bytes::cr;
using line_bytes::ctrl_z;
using line_bytes::lf;

// The line-end index: the buffer is looked at sixty-four bytes at a time, a
// bit per byte, and the positions of the set bits written out in order.

// std::popcount, without the library call it becomes on processors that may
// lack the instruction: the classic sum of bit pairs, nibbles and bytes.
inline int bit_count(std::uint64_t x)
{
#if defined(__POPCNT__) && !defined(TOMREL32_PORTABLE)
    return std::popcount(x);
#else
    constexpr std::uint64_t every_other_bit = 0x5555555555555555u;
    constexpr std::uint64_t low_pair_of_nibble = 0x3333333333333333u;
    constexpr std::uint64_t low_nibble_of_byte = 0x0f0f0f0f0f0f0f0fu;
    constexpr std::uint64_t one_per_byte = 0x0101010101010101u;
    x -= (x >> 1) & every_other_bit;
    x = (x & low_pair_of_nibble) + ((x >> 2) & low_pair_of_nibble);
    x = (x + (x >> 4)) & low_nibble_of_byte;
    return static_cast<int>((x * one_per_byte) >> 56); // the bytes' sum lands in the top byte
#endif
}

// Bit i set where byte i of the block at p is c, for the bytes below limit;
// p must have LineReader::block_size readable bytes.
inline std::uint64_t block_mask(const char* p, char c, std::size_t limit)
{
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < LineReader::block_size; i += blocks::width)
        mask |= std::uint64_t{blocks::match(p + i, c, c)} << i;
    return blocks::below(mask, limit);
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

// Writes the position of every CR among the first size bytes of data to out
// and returns the end of what it wrote. data is followed by a block's
// padding; out has room for one position per byte and a block more.
// Processors with population count and bit scan instructions get a copy of
// their own, chosen when the program starts (by an ELF loader's ifunc, which
// Windows lacks).
// clang-format off
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && !defined(TOMREL32_PORTABLE)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
std::uint32_t* index_line_ends(const char* data, std::size_t size, std::uint32_t* out)
// clang-format on
{
    for (std::size_t base = 0; base < size; base += LineReader::block_size) {
        const std::uint64_t crs = block_mask(data + base, cr, size - base);
        out = append_bit_positions(out, crs, static_cast<std::uint32_t>(base));
    }
    return out;
}

} // namespace

LineReader::LineReader(ByteSource& source, std::size_t buffer_size)
    : source_(source),
      capacity_(std::clamp<std::size_t>(buffer_size, 1, max_buffer_size)),
      buffer_(capacity_ + block_padding),
      data_(buffer_.data()),
      breaks_(std::make_unique_for_overwrite<std::uint32_t[]>(capacity_ + block_size)),
      // Bytes whose use is not known yet are held up to a fill's size.
      spanning_(source, capacity_)
{
}

void LineReader::restart()
{
    source_.rewind();
    pos_ = end_ = 0;
    fill_offset_ = 0;
    break_count_ = ready_breaks_ = next_break_ = 0;
    input_ended_ = false;
    pending_lf_check_ = false;
}

bool LineReader::fill()
{
    if (input_ended_)
        return false;
    fill_offset_ += end_;
    pos_ = 0;
    end_ = source_.read(buffer_.data(), capacity_);
    if (end_ == 0) {
        input_ended_ = true;
        return false;
    }
    // Nothing after a Ctrl-Z is input: the fill ends there.
    if (const void* z = std::memchr(data_, ctrl_z, end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - data_);
        input_ended_ = true;
    }
    index_breaks();
    return end_ > 0;
}

void LineReader::index_breaks()
{
    const std::uint32_t* const out = index_line_ends(data_, end_, breaks_.get());
    break_count_ = static_cast<std::size_t>(out - breaks_.get());
    ready_breaks_ = break_count_ > 0 && breaks_[break_count_ - 1] + 1 == end_ ? break_count_ - 1 : break_count_;
    next_break_ = 0;
}

// Hands the next piece of a spanning line, which lies in the current fill,
// to its gathering.
void LineReader::gather(const char* bytes, std::size_t size, bool starts_line)
{
    const std::uint64_t offset = fill_offset_ + static_cast<std::uint64_t>(bytes - data_);
    if (starts_line)
        spanning_.start(offset, gathering_, value_names_);
    spanning_.gather(bytes, size, offset);
}

void LineReader::skip_lf_after_cr()
{
    if (pos_ == end_) {
        pending_lf_check_ = true;
        return;
    }
    if (data_[pos_] == lf)
        ++pos_;
}

bool LineReader::next_across_fills(std::string_view& line)
{
    if (pending_lf_check_) {
        pending_lf_check_ = false;
        if (pos_ == end_ && !fill())
            return false;
        if (data_[pos_] == lf)
            ++pos_;
    }

    bool spanning = false;
    for (;;) {
        if (pos_ == end_ && !fill()) {
            // The last line needs no line break.
            if (!spanning)
                return false;
            line = spanning_.finish();
            return true;
        }
        const char* start = data_ + pos_;
        if (next_break_ == break_count_) {
            gather(start, end_ - pos_, !spanning);
            spanning = true;
            pos_ = end_;
            continue;
        }
        const std::size_t length = breaks_[next_break_++] - pos_;
        pos_ += length + 1;
        skip_lf_after_cr();
        if (!spanning) {
            line = std::string_view(start, length);
        } else {
            gather(start, length, false);
            line = spanning_.finish();
        }
        return true;
    }
}

} // namespace tomrel32
