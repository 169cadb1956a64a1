#pragma once
// Reads a view text file line by line, by its own line rules, handing out
// each line's bytes as they lie in its buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "byte_stream.h"
#include "byte_text.h"
#include "line_rules.h"
#include "memory_limits.h"

namespace tomrel32 {

// Some bytes of a line, straight from the read buffer and padded
// (byte_text.h): the whole line, or, for a line that spans buffer fills, its
// part in one fill. first and last tell where the line begins and ends.
struct LineBytes {
    std::string_view bytes;
    bool first = true;
    bool last = true;

    bool whole() const { return first && last; }
};

// Line rules: a CR ends a line and an LF directly after it belongs to the same
// break; a lone LF is an ordinary byte of the line, or with LineEnds::cr_or_lf
// a break of its own. The last line needs no break. A Ctrl-Z ends the input, in the middle of a line too. Lines have no
// length limit: the reader holds none of them, it hands out a line in as
// many pieces as it spans fills, and what to keep of them is the reader's
// caller's to decide (item_line_scanner.h).
class LineReader {
public:
    static constexpr std::size_t default_buffer_size = memory_limits::read_buffer;
    static constexpr std::size_t max_buffer_size = memory_limits::largest_read_buffer;
    // Line ends are indexed a block at a time (line_end_index.h).
    static constexpr std::size_t block_size = line_end_block;

    explicit LineReader(ByteSource& source, std::size_t buffer_size = default_buffer_size,
                        LineEnds ends = LineEnds::cr);

    // The next bytes of the input's lines, valid until the next call; false
    // at the end of the input. A line that spans fills ends in a last piece
    // that may be empty.
    bool next(LineBytes& piece)
    {
        // Nearly every line, and the byte after its CR, lies inside the buffer.
        if (next_break_ < ready_breaks_) {
            const std::size_t end = breaks_[next_break_++];
            piece = {std::string_view(data_ + pos_, end - pos_)};
            pos_ = end + 1 + static_cast<std::size_t>(data_[end + 1] == line_bytes::lf);
            return true;
        }
        return next_across_fills(piece);
    }

    // Starts again from the first byte of the input.
    void restart();
    // Where a byte of the bytes last handed out lies: bytes from the first
    // byte the source gave since the reader was made or restarted.
    std::uint64_t offset_of(const char* byte) const { return fill_offset_ + static_cast<std::uint64_t>(byte - data_); }
    // Where the input ended, once next has returned false: at its last byte
    // or at a Ctrl-Z, counted as offset_of counts.
    std::uint64_t end_offset() const { return fill_offset_ + end_; }
    // Bytes handed out before, from offset (counted as offset_of counts) on,
    // read again into buffer, up to capacity of them; 0 when the input no
    // longer holds them.
    std::size_t read_again(std::uint64_t offset, char* buffer, std::size_t capacity)
    {
        return source_.read_again(offset, buffer, capacity);
    }
    // The bytes read per fill, and which bytes end a line.
    std::size_t buffer_size() const { return capacity_; }
    LineEnds ends() const { return ends_; }
    // Whether the input, read from where the reader began, held an LF but no
    // line end at all: the mark of an export whose CR LF line ends lost
    // their CR, read by the format's rule as one line.
    bool lf_without_line_end() const { return lf_found_ && !line_end_found_; }

private:
    bool next_across_fills(LineBytes& piece);
    bool fill();
    void index_breaks();
    void skip_lf_after_cr();
    void note_line_ends_found();

    // The read buffer's blocks may reach past the last byte read; the
    // padding rule (byte_text.h) holds for every piece handed out of it.
    static constexpr std::size_t block_padding = block_size;
    static_assert(block_padding >= line_padding);

    ByteSource& source_;
    std::size_t capacity_; // bytes read per fill
    std::vector<char> buffer_;
    const char* data_; // buffer_'s bytes: the current fill
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t fill_offset_ = 0; // where the current fill's first byte lies in the input
    bool input_ended_ = false;      // source exhausted or Ctrl-Z seen
    bool pending_lf_check_ = false; // a CR was the last byte of the previous fill
    bool in_line_ = false;          // the last piece handed out did not end its line
    bool line_end_found_ = false;   // in any fill since the reader began
    bool lf_found_ = false;         // looked for only until a line end is found
    // Positions of the buffer's line ends, found in one pass per fill: a
    // line then costs no search of its own. Under cr_or_lf a lone LF is
    // turned into the CR it stands for once indexed, so that every break
    // reads as a CR's, with no test of its own.
    std::unique_ptr<std::uint32_t[]> breaks_; // room for one per byte read and a block more
    std::size_t break_count_ = 0;
    // The breaks whose following byte is in the buffer too: all but one that
    // ends the fill, which next_across_fills takes.
    std::size_t ready_breaks_ = 0;
    std::size_t next_break_ = 0; // the first line end at or after pos_
    LineEnds ends_;
    bool cr_ends_fill_ = false; // the last byte of the previous fill was a CR (cr_or_lf)
};

} // namespace tomrel32
