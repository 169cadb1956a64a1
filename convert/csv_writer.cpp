#include "csv_writer.h"

#include <cstring>

#include "byte_text.h"

namespace tomrel32 {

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

void CsvWriter::quoted_field(std::string_view text)
{
    append("\"");
    // Each '"' is written with the run before it, then once more.
    while (!text.empty()) {
        const std::size_t quote = find_byte(text, '"');
        if (quote == std::string_view::npos) {
            append(text);
            break;
        }
        const std::size_t run = quote + 1;
        append(text.substr(0, run));
        append("\"");
        text.remove_prefix(run);
    }
    append("\"");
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
