#pragma once
// Reads a view text file line by line, by its own line rules.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "byte_stream.h"

namespace tomrel32 {

// Line rules: a CR ends a line and an LF directly after it belongs to the same
// break; a lone LF is an ordinary byte of the line. The last line needs no
// break. A Ctrl-Z ends the input, in the middle of a line too. Lines have no
// length limit: a line that spans buffer fills is gathered in one reused
// string, every other line is handed out straight from the read buffer.
class LineReader {
public:
    static constexpr std::size_t default_buffer_size = std::size_t{1} << 20;

    explicit LineReader(ByteSource& source, std::size_t buffer_size = default_buffer_size);

    // The next line without its break, valid until the next call; false at the
    // end of the input.
    bool next(std::string_view& line);

    // Starts again from the first byte of the input.
    void restart();

private:
    bool fill();
    void skip_lf_after_cr();

    ByteSource& source_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool input_ended_ = false;   // source exhausted or Ctrl-Z seen
    bool pending_lf_check_ = false;  // a CR was the last byte of the previous fill
    std::string spanning_line_;
};

} // namespace tomrel32
