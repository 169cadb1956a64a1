#pragma once
// Writes CSV lines through one reused buffer.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "byte_stream.h"
#include "byte_text.h"

namespace tomrel32 {

// How many bytes text's quoted form takes.
std::size_t quoted_size(std::string_view text);

// Writes text's quoted form at out: enclosed in '"', every '"' inside
// doubled. out has room for quoted_size(text) bytes; returns the end of what
// was written.
char* write_quoted(char* out, std::string_view text);

// Fields are written bare or quoted (enclosed in '"', every '"' inside
// doubled); lines end with CR LF. Bytes are copied unchanged.
class CsvWriter {
public:
    static constexpr std::size_t default_buffer_size = std::size_t{1} << 20;

    explicit CsvWriter(ByteSink& sink, std::size_t buffer_size = default_buffer_size);

    // A field already in its written form.
    void field(std::string_view text) { append(text); }
    void field_separator() { append(","); }
    void end_line() { append("\r\n"); }

    // Room for size bytes and line_padding more (byte_text.h) written in
    // place, or nullptr when the buffer cannot hold that much at all;
    // commit(end) then takes the bytes before end.
    char* reserve(std::size_t size);
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    // Hands everything buffered to the sink.
    void flush();

private:
    void append(std::string_view bytes)
    {
        if (bytes.size() > buffer_.size() - used_)
            return append_slow(bytes);
        std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void append_slow(std::string_view bytes);

    ByteSink& sink_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

} // namespace tomrel32
