#include "csv_writer.h"

#include <algorithm>
#include <cstring>

namespace tomrel32 {

std::size_t quoted_size(std::string_view text)
{
    return text.size() + 2 + static_cast<std::size_t>(std::count(text.begin(), text.end(), csv::quote));
}

char* write_quoted(char* out, std::string_view text)
{
    *out++ = csv::quote;
    // Each '"' is copied with the run before it, then once more.
    for (std::size_t quote; (quote = text.find(csv::quote)) != std::string_view::npos;) {
        std::memcpy(out, text.data(), quote + 1);
        out += quote + 1;
        *out++ = csv::quote;
        text.remove_prefix(quote + 1);
    }
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    *out++ = csv::quote;
    return out;
}

char* quote_in_place(char* text, std::size_t size, std::size_t quotes)
{
    // From the end backwards, each '"' moves with the run after it and gets
    // its double before it, so no byte is overwritten before it has moved.
    std::size_t read_end = size;
    std::size_t write_end = size + quotes;
    while (write_end > read_end) {
        const std::size_t quote = std::string_view(text, read_end).rfind(csv::quote);
        const std::size_t run = read_end - quote;
        std::memmove(text + write_end - run, text + quote, run);
        write_end -= run;
        text[--write_end] = csv::quote;
        read_end = quote;
    }
    text[-1] = csv::quote;
    text[size + quotes] = csv::quote;
    return text + size + quotes + 1;
}

CsvWriter::CsvWriter(ByteSink& sink, std::size_t buffer_size) : sink_(sink)
{
    buffer_.reserve(std::max<std::size_t>(buffer_size, 1));
}

CsvWriter::CsvWriter(BufferSink& sink, std::size_t buffer_size) : sink_(sink), taker_(&sink)
{
    buffer_.reserve(std::max<std::size_t>(buffer_size, 1));
}

void CsvWriter::append_slow(std::string_view bytes)
{
    flush();
    // A field larger than the buffer goes to the sink without a copy.
    if (bytes.size() >= buffer_.capacity()) {
        sink_.write(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

char* CsvWriter::reserve(std::size_t size)
{
    if (size + line_padding > buffer_.capacity() - used_) {
        flush();
        if (size + line_padding > buffer_.capacity())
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
    if (taker_ != nullptr)
        taker_->take(buffer_, size);
    else
        sink_.write(buffer_.data(), size);
}

} // namespace tomrel32
