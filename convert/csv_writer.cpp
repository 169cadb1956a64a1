#include "csv_writer.h"

#include <algorithm>
#include <cstring>

namespace tomrel32 {

std::size_t quoted_size(std::string_view text)
{
    return text.size() + 2 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
}

char* write_quoted(char* out, std::string_view text)
{
    *out++ = '"';
    // Each '"' is copied with the run before it, then once more.
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        std::memcpy(out, text.data(), quote + 1);
        out += quote + 1;
        *out++ = '"';
        text.remove_prefix(quote + 1);
    }
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    *out++ = '"';
    return out;
}

CsvWriter::CsvWriter(ByteSink& sink, std::size_t buffer_size)
    : sink_(sink), buffer_(buffer_size > 0 ? buffer_size : 1)
{
}

void CsvWriter::append_slow(std::string_view bytes)
{
    flush();
    // A field larger than the buffer goes to the sink without a copy.
    if (bytes.size() >= buffer_.size()) {
        sink_.write(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

char* CsvWriter::reserve(std::size_t size)
{
    if (size + line_padding > buffer_.size() - used_) {
        flush();
        if (size + line_padding > buffer_.size())
            return nullptr;
    }
    return buffer_.data() + used_;
}

void CsvWriter::flush()
{
    if (used_ == 0)
        return;
    // Emptied first, so a failing sink is not handed the same bytes again.
    const std::size_t size = used_;
    used_ = 0;
    sink_.write(buffer_.data(), size);
}

} // namespace tomrel32
