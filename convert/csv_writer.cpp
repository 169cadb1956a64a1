#include "csv_writer.h"

#include <algorithm>
#include <cstring>

namespace tomrel32 {

namespace {

// Whether a trimmed, non-empty value can be a number at all: the numeric
// test skips only spaces, which a trimmed value does not begin with, so a
// number begins with a digit, a sign or the decimal separator. Most text
// values are told apart here without the full test.
bool can_begin_number(char first, std::string_view decimal_separator)
{
    return static_cast<unsigned char>(first - '0') < 10 || first == '-' || first == '+' ||
           (!decimal_separator.empty() && first == decimal_separator.front());
}

// Copies the padded text to out, every '"' doubled; out has room for the
// text, its quotes and line_padding more, and lies apart from the text.
void copy_doubling_quotes(char* out, std::string_view text)
{
    // Each '"' is copied with the run before it, then once more.
    for (std::size_t quote; (quote = find_in_padded(text, csv::quote)) != std::string_view::npos;) {
        out = copy_padded(out, text.data(), quote + 1);
        *out++ = csv::quote;
        text.remove_prefix(quote + 1);
    }
    copy_padded(out, text.data(), text.size());
}

// Doubles, in place, the quotes '"' among the size bytes at text, whose
// room holds size + quotes bytes.
void double_quotes_in_place(char* text, std::size_t size, std::size_t quotes)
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
}

} // namespace

ValueForms::ValueForms(std::string_view decimal_separator)
    : decimal_separator_(decimal_separator),
      comma_in_numbers_(decimal_separator.find(csv::field_separator) != std::string_view::npos)
{
    for (std::size_t byte = 0; byte < number_starts_.size(); ++byte)
        number_starts_[byte] = can_begin_number(static_cast<char>(byte), decimal_separator);
}

// A value is written bare only when the numeric test accepts all of it, and
// a reader takes it back as the same one field:
// - the test stops at a NUL byte, so a value holding one is quoted: written
//   bare, the bytes after the NUL (a ',' or '"' among them) would break the
//   record; a value holding '"' is never numeric;
// - where the decimal separator holds the field separator, a number holding
//   one is quoted: bare, it would split the record's fields.
FieldForm ValueForms::form_of(std::string_view value) const
{
    const std::size_t special = find_either_in_padded(value, csv::quote, '\0');
    if (special != std::string_view::npos)
        return {true, count_in_padded(value.substr(special), csv::quote)};
    const bool bare = may_begin_number(value.front()) && is_numeric(value, decimal_separator_) &&
                      !(comma_in_numbers_ && value.find(csv::field_separator) != std::string_view::npos);
    return {!bare, 0};
}

char* detail::write_field_in_steps(char* out, std::string_view value, FieldForm form, FieldRoom room)
{
    if (!form.quoted) // in place: the value is its field already
        return out + value.size();
    char* const text = out + 1;
    if (room == FieldRoom::in_place)
        double_quotes_in_place(text, value.size(), form.quotes);
    else
        copy_doubling_quotes(text, value);
    char* const end = text + value.size() + form.quotes;
    *out = csv::quote;
    *end = csv::quote;
    return end + 1;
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
