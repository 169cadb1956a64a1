#include "document_values.h"


#include "byte_text.h"
#include "uk_fun01.h"

namespace tomrel32 {

namespace {

// A value is written bare only when the numeric test accepts all of it.
// The test stops at a NUL byte, so a value holding one is quoted: written
// bare, the bytes after the NUL (a ',' or '"' among them) would break the
// record. A value holding '"' is never numeric.
enum class WrittenForm { bare, quoted, quoted_with_quotes };

// Whether a trimmed, non-empty value can be a number at all: the numeric
// test skips only spaces, which a trimmed value does not begin with, so a
// number begins with a digit, a sign or the decimal separator. Most text
// values are told apart here without the full test.
bool may_be_numeric(std::string_view value, std::string_view decimal_separator)
{
    const char first = value.front();
    return static_cast<unsigned char>(first - '0') < 10 || first == '-' || first == '+' ||
           (!decimal_separator.empty() && first == decimal_separator.front());
}

WrittenForm written_form(std::string_view value, std::string_view decimal_separator)
{
    const std::size_t special = find_either_in_padded(value, '"', '\0');
    if (special == std::string_view::npos)
        return may_be_numeric(value, decimal_separator) && is_numeric(value, decimal_separator) ? WrittenForm::bare
                                                                                                : WrittenForm::quoted;
    const std::string_view from_special(value.data() + special, value.size() - special);
    return find_in_padded(from_special, '"') == std::string_view::npos ? WrittenForm::quoted
                                                                       : WrittenForm::quoted_with_quotes;
}

} // namespace

DocumentValues::DocumentValues(std::size_t item_count, std::string_view decimal_separator)
    : decimal_separator_(decimal_separator), fields_(item_count)
{
}

void DocumentValues::store(std::size_t slot, std::string_view value)
{
    char* start;
    char* end;
    switch (written_form(value, decimal_separator_)) {
    case WrittenForm::bare:
        start = arena_.room_for(value.size());
        end = copy_padded(start, value.data(), value.size());
        break;
    case WrittenForm::quoted:
        start = arena_.room_for(value.size() + 2);
        *start = '"';
        end = copy_padded(start + 1, value.data(), value.size());
        *end++ = '"';
        break;
    case WrittenForm::quoted_with_quotes:
        start = arena_.room_for(quoted_size(value));
        end = write_quoted(start, value);
        break;
    }
    arena_.commit(end);
    fields_[slot] = {start, static_cast<std::size_t>(end - start)};
}

std::size_t DocumentValues::record_size() const
{
    // Stored forms no longer in use (an item given twice) are counted too,
    // which only makes the room asked for larger.
    return arena_.stored() + fields_.size() + 1;
}

// Each field followed by ',', the last one by CR LF instead.
char* DocumentValues::write_fields(char* out)
{
    for (Field& field : fields_) {
        out = copy_padded(out, field.data, field.size);
        *out++ = ',';
        field = {};
    }
    out[-1] = '\r';
    *out++ = '\n';
    return out;
}

void DocumentValues::write_fields_one_by_one(CsvWriter& csv)
{
    for (std::size_t slot = 0; slot < fields_.size(); ++slot) {
        if (slot > 0)
            csv.field_separator();
        csv.field(std::string_view(fields_[slot].data, fields_[slot].size));
        fields_[slot] = {};
    }
    csv.end_line();
}

void DocumentValues::write_record(CsvWriter& csv)
{
    // A record that fits the writer's buffer is written there in place.
    if (char* out = csv.reserve(record_size()))
        csv.commit(write_fields(out));
    else
        write_fields_one_by_one(csv);
    arena_.clear();
}

} // namespace tomrel32
