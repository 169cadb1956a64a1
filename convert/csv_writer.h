#pragma once
// The CSV the converter writes: which values are bare, how a field is
// quoted, and lines written through one reused buffer.

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "buffer_sink.h"
#include "byte_buffer.h"
#include "byte_stream.h"
#include "byte_text.h"
#include "memory_limits.h"
#include "uk_fun01.h"

namespace tomrel32 {

// The CSV format, here and nowhere else: fields separated by ',', lines
// ended by CR LF, a quoted field enclosed in '"' with every '"' inside
// doubled.
namespace csv {
inline constexpr char field_separator = ',';
inline constexpr std::string_view line_end = "\r\n";
inline constexpr char quote = '"';
} // namespace csv

// How a value is written in its field: bare, or quoted (enclosed in '"',
// every '"' inside doubled).
struct FieldForm {
    bool quoted = false;
    std::size_t quotes = 0; // the '"' inside a quoted value; 0 when bare

    // The field's size for a value of value_size bytes.
    std::size_t size_for(std::size_t value_size) const { return value_size + (quoted ? 2 + quotes : 0); }
};

// The quoted form of a padded text, as a header's names are written.
inline FieldForm quoted_form(std::string_view text) { return {true, count_in_padded(text, csv::quote)}; }

// Which values are written bare: the numbers, by the numeric test
// (uk_fun01.h), that a CSV reader takes back as the same one field.
// Everything else is quoted.
class ValueForms {
public:
    // decimal_separator outlives the object.
    explicit ValueForms(std::string_view decimal_separator);

    // The form of a trimmed, non-empty, padded value.
    FieldForm form_of(std::string_view value) const;

    // Parts of the rule, for a faster path that decides the usual values
    // itself (document_values.h) and must decide as form_of does.
    // Whether a trimmed value beginning with first may be a number.
    bool may_begin_number(char first) const { return number_starts_[static_cast<unsigned char>(first)]; }
    std::string_view decimal_separator() const { return decimal_separator_; }
    // Whether a number may hold the field separator, and is then quoted.
    bool comma_in_numbers() const { return comma_in_numbers_; }

private:
    std::string_view decimal_separator_;
    bool comma_in_numbers_;
    // By first byte: whether a value beginning with it may be a number, a
    // lookup in place of the comparisons for every short value.
    std::array<bool, 256> number_starts_;
};

// Where a field is written: in room apart from its value, or in place, in
// the value's own room from the byte before it.
enum class FieldRoom { apart, in_place };

namespace detail {
// The slower steps of write_field: doubling the quotes inside a quoted form,
// or making a field in place.
char* write_field_in_steps(char* out, std::string_view value, FieldForm form, FieldRoom room);
} // namespace detail

// Writes the padded value's field in form at out and returns its end. out
// has room for form.size_for(value.size()) bytes and line_padding more;
// apart, it lies apart from the value; in place, it is value.data() - 1 for
// a quoted form and value.data() for a bare one.
inline char* write_field(char* out, std::string_view value, FieldForm form, FieldRoom room = FieldRoom::apart)
{
    if (form.quotes != 0 || room == FieldRoom::in_place) [[unlikely]]
        return detail::write_field_in_steps(out, value, form, room);
    // Bare or enclosed, the value is copied the same way, with the quotes
    // written where the copy would start and end either way: no branch on
    // the form.
    const std::size_t quote = form.quoted ? 1 : 0;
    *out = csv::quote;
    char* const end = copy_padded(out + quote, value.data(), value.size());
    *end = csv::quote;
    return end + quote;
}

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
