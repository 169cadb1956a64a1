#pragma once
// Writes CSV lines through one reused buffer.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "buffer_sink.h"
#include "byte_buffer.h"
#include "byte_stream.h"
#include "byte_text.h"
#include "memory_limits.h"

namespace tomrel32 {

// The CSV format, here and nowhere else: fields separated by ',', lines
// ended by CR LF, a quoted field enclosed in '"' with every '"' inside
// doubled.
namespace csv {
inline constexpr char field_separator = ',';
inline constexpr std::string_view line_end = "\r\n";
inline constexpr char quote = '"';
} // namespace csv

// How many bytes text's quoted form takes.
std::size_t quoted_size(std::string_view text);

// Writes text's quoted form at out: enclosed in '"', every '"' inside
// doubled. out has room for quoted_size(text) bytes; returns the end of what
// was written.
char* write_quoted(char* out, std::string_view text);

// write_quoted for a padded text that holds no '"': out has room for its
// size, two quotes and line_padding more.
inline char* write_enclosed(char* out, std::string_view text)
{
    *out = csv::quote;
    char* end = copy_padded(out + 1, text.data(), text.size());
    *end++ = csv::quote;
    return end;
}

// quoted_size for a padded text.
inline std::size_t quoted_size_padded(std::string_view text)
{
    return text.size() + 2 + count_in_padded(text, csv::quote);
}

// write_quoted for a padded text: out has room for its quoted_size and
// line_padding more.
inline char* write_quoted_padded(char* out, std::string_view text)
{
    *out++ = csv::quote;
    // Each '"' is copied with the run before it, then once more.
    for (std::size_t quote; (quote = find_in_padded(text, csv::quote)) != std::string_view::npos;) {
        out = copy_padded(out, text.data(), quote + 1);
        *out++ = csv::quote;
        text.remove_prefix(quote + 1);
    }
    out = copy_padded(out, text.data(), text.size());
    *out++ = csv::quote;
    return out;
}

// Turns the size bytes at text into their quoted form in place, with the
// opening quote at text[-1]; quotes counts the '"' among them. The room
// holds text[-1] and quoted_size bytes from there. Returns the form's end.
char* quote_in_place(char* text, std::size_t size, std::size_t quotes);

// Writes the separator that follows every field of a record but the last.
inline char* write_field_separator(char* out)
{
    *out = csv::field_separator;
    return out + 1;
}

// Ends the record at out, which has room for the line end and no more.
inline char* write_line_end(char* out)
{
    std::memcpy(out, csv::line_end.data(), csv::line_end.size());
    return out + csv::line_end.size();
}

// Fields are written bare or quoted (enclosed in '"', every '"' inside
// doubled); lines end with CR LF. Bytes are copied unchanged.
class CsvWriter {
public:
    static constexpr std::size_t default_buffer_size = memory_limits::write_buffer;

    explicit CsvWriter(ByteSink& sink, std::size_t buffer_size = default_buffer_size);
    // Hands its filled buffer to sink whole rather than a copy of it.
    CsvWriter(BufferSink& sink, std::size_t buffer_size);

    // A field already in its written form.
    void field(std::string_view text) { append(text); }
    void field_separator() { append(std::string_view(&csv::field_separator, 1)); }
    void end_line() { append(csv::line_end); }

    // Room for size bytes and line_padding more (the padding rule,
    // byte_text.h) written in place, or nullptr when the buffer cannot hold
    // that much at all; commit(end) then takes the bytes before end.
    char* reserve(std::size_t size);
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    // Hands everything buffered to the sink.
    void flush();

private:
    void append(std::string_view bytes)
    {
        if (bytes.size() > buffer_.capacity() - used_)
            return append_slow(bytes);
        std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void append_slow(std::string_view bytes);

    ByteSink& sink_;
    BufferSink* const taker_ = nullptr;
    ByteBuffer buffer_;
    std::size_t used_ = 0;
};

} // namespace tomrel32
