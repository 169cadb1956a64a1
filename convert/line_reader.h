#pragma once
// Reads a view text file line by line, by its own line rules.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "byte_buffer.h"
#include "byte_stream.h"
#include "byte_text.h"
#include "line_end_index.h"
#include "memory_limits.h"
#include "spanning_line.h"

namespace tomrel32 {

// The bytes the line rules below turn on, here and nowhere else.
namespace line_bytes {
inline constexpr char cr = '\r';        // ends a line
inline constexpr char lf = '\n';        // directly after a CR, part of its break
inline constexpr char ctrl_z = '\x1a';  // ends the input
inline constexpr char form_feed = '\f'; // begins a separator line
} // namespace line_bytes

// A separator line, which ends a document, begins with a form feed.
inline bool is_separator_line(std::string_view line) { return !line.empty() && line.front() == line_bytes::form_feed; }

// Line rules: a CR ends a line and an LF directly after it belongs to the same
// break; a lone LF is an ordinary byte of the line. The last line needs no
// break. A Ctrl-Z ends the input, in the middle of a line too. Lines have no
// length limit: a line that spans buffer fills is gathered, as far as the
// Gathering asks (spanning_line.h), in one reused buffer; every other line
// is handed out whole, straight from the read buffer. Every line is followed
// by line_padding readable bytes (byte_text.h).
class LineReader {
public:
    static constexpr std::size_t default_buffer_size = memory_limits::read_buffer;
    static constexpr std::size_t max_buffer_size = memory_limits::largest_read_buffer;
    // Line ends are indexed a block at a time (line_end_index.h).
    static constexpr std::size_t block_size = line_end_block;

    explicit LineReader(ByteSource& source, std::size_t buffer_size = default_buffer_size);

    // The next line without its break, valid until the next call; false at the
    // end of the input.
    bool next(std::string_view& line)
    {
        // Nearly every line, and the byte after its CR, lies inside the buffer.
        if (next_break_ < ready_breaks_) {
            const std::size_t cr = breaks_[next_break_++];
            line = std::string_view(data_ + pos_, cr - pos_);
            pos_ = cr + 1 + static_cast<std::size_t>(data_[cr + 1] == line_bytes::lf);
            return true;
        }
        return next_across_fills(line);
    }

    // Starts again from the first byte of the input.
    void restart();
    // Where the line last handed out began: bytes from the first byte the
    // source gave since the reader was made or restarted.
    std::uint64_t offset_of(std::string_view line) const
    {
        const bool in_fill = line.data() >= data_ && line.data() <= data_ + end_;
        return in_fill ? fill_offset_ + static_cast<std::uint64_t>(line.data() - data_) : spanning_.offset();
    }
    // How the lines from the next one on are gathered, whole_line at first;
    // value_names, when given and outliving the reader's use of it, picks
    // the values item_line_or_separator keeps.
    void set_gathering(Gathering gathering, const ValueNames* value_names = nullptr)
    {
        gathering_ = gathering;
        value_names_ = value_names;
    }
    // Where the input ended, once next has returned false: at its last byte
    // or at a Ctrl-Z, counted as offset_of counts.
    std::uint64_t end_offset() const { return fill_offset_ + end_; }

    // The room of the line last handed out, given up to the caller, when that
    // line was gathered across fills and holds text: views into the line stay
    // valid in it, followed by its padding. Otherwise an empty buffer.
    ByteBuffer take_room_of(std::string_view text) { return spanning_.take_room_of(text); }

private:
    bool next_across_fills(std::string_view& line);
    bool fill();
    void index_breaks();
    void skip_lf_after_cr();
    // A line spans fills about once per fill: kept out of the line loop.
    [[gnu::cold]] void gather(const char* bytes, std::size_t size, bool starts_line);

    // The read buffer's blocks may reach past the last byte read; the
    // padding rule (byte_text.h) holds for every line handed out of it.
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
    // Positions of the buffer's CR bytes, found in one pass per fill: a line
    // then costs no search of its own.
    std::unique_ptr<std::uint32_t[]> breaks_; // room for one per byte read and a block more
    std::size_t break_count_ = 0;
    // The breaks whose following byte is in the buffer too: all but a CR that
    // ends the fill, which next_across_fills takes.
    std::size_t ready_breaks_ = 0;
    std::size_t next_break_ = 0; // the first CR at or after pos_
    SpanningLine spanning_;
    Gathering gathering_ = Gathering::whole_line;
    const ValueNames* value_names_ = nullptr;
};

} // namespace tomrel32
