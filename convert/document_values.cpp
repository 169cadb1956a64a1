#include "document_values.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "byte_blocks.h"
#include "byte_text.h"
#include "item_line_scanner.h"
#include "uk_fun01.h"

namespace tomrel32 {

namespace {

// A value is written bare only when the numeric test accepts all of it.
// The test stops at a NUL byte, so a value holding one is quoted: written
// bare, the bytes after the NUL (a ',' or '"' among them) would break the
// record. A value holding '"' is never numeric.

// Whether a trimmed, non-empty value can be a number at all: the numeric
// test skips only spaces, which a trimmed value does not begin with, so a
// number begins with a digit, a sign or the decimal separator. Most text
// values are told apart here without the full test.
bool may_begin_number(char first, std::string_view decimal_separator)
{
    return static_cast<unsigned char>(first - '0') < 10 || first == '-' || first == '+' ||
           (!decimal_separator.empty() && first == decimal_separator.front());
}

bool may_be_numeric(std::string_view value, std::string_view decimal_separator)
{
    return may_begin_number(value.front(), decimal_separator);
}

// Whether a number is written bare: where the decimal separator holds the
// field separator, a number holding one would split the record's fields.
bool number_written_bare(std::string_view number, bool comma_in_numbers)
{
    return !(comma_in_numbers && number.find(csv::field_separator) != std::string_view::npos);
}

// Whether a value that holds no '"' and no NUL byte is written bare, by the
// full numeric test.
bool tested_bare(std::string_view value, std::string_view decimal_separator, bool comma_in_numbers)
{
    return may_be_numeric(value, decimal_separator) && is_numeric(value, decimal_separator) &&
           number_written_bare(value, comma_in_numbers);
}

WrittenForm written_form(std::string_view value, std::string_view decimal_separator, bool comma_in_numbers)
{
    const std::size_t special = find_either_in_padded(value, csv::quote, '\0');
    if (special == std::string_view::npos)
        return tested_bare(value, decimal_separator, comma_in_numbers) ? WrittenForm::bare : WrittenForm::quoted;
    const std::string_view from_special(value.data() + special, value.size() - special);
    return find_in_padded(from_special, csv::quote) == std::string_view::npos ? WrittenForm::quoted
                                                                              : WrittenForm::quoted_with_quotes;
}

} // namespace

DocumentValues::DocumentValues(std::size_t item_count, std::string_view decimal_separator)
    : decimal_separator_(decimal_separator),
      comma_in_numbers_(decimal_separator.find(csv::field_separator) != std::string_view::npos),
      fields_(item_count),
      own_rooms_(item_count)
{
    for (std::size_t byte = 0; byte < number_starts_.size(); ++byte)
        number_starts_[byte] = may_begin_number(static_cast<char>(byte), decimal_separator);
}

void DocumentValues::store_any(std::size_t slot, std::string_view value, ItemLineScanner* lines)
{
    if (fields_[slot].size != 0)
        forget(slot);
    const WrittenForm form = written_form(value, decimal_separator_, comma_in_numbers_);
    if (value.size() < own_room_size) [[likely]]
        store_in_arena(slot, value, form);
    else
        store_large(slot, value, form, lines);
}

// The slot's value is replaced: a large one gives up its room at once; the
// arena is compacted once it holds more replaced bytes than those in use.
void DocumentValues::forget(std::size_t slot)
{
    Field& field = fields_[slot];
    if (in_own_room(slot)) {
        own_live_ -= field.size;
        own_rooms_[slot].release();
        field = {};
        return;
    }
    arena_replaced_ += field.size;
    field = {};
    if (arena_replaced_ > arena_.stored() - arena_replaced_ + replaced_slack)
        compact_arena();
}

void DocumentValues::store_in_arena(std::size_t slot, std::string_view value, WrittenForm form)
{
    char* start = nullptr;
    char* end = nullptr;
    switch (form) {
    case WrittenForm::bare:
        start = arena_.room_for(value.size());
        end = copy_padded(start, value.data(), value.size());
        break;
    case WrittenForm::quoted:
        start = arena_.room_for(value.size() + 2);
        end = write_enclosed(start, value);
        break;
    case WrittenForm::quoted_with_quotes:
        start = arena_.room_for(quoted_size_padded(value));
        end = write_quoted_padded(start, value);
        break;
    }
    arena_.commit(end);
    fields_[slot] = {start, static_cast<std::size_t>(end - start)};
}

// Moves the fields in use to a fresh arena, leaving the replaced ones behind.
void DocumentValues::compact_arena()
{
    ValueArena fresh;
    for (std::size_t slot = 0; slot < fields_.size(); ++slot) {
        Field& field = fields_[slot];
        if (field.size == 0 || in_own_room(slot))
            continue;
        char* to = fresh.room_for(field.size);
        fresh.commit(copy_padded(to, field.data, field.size));
        field.data = to;
    }
    arena_ = std::move(fresh);
    arena_replaced_ = 0;
}

// A large value's written form is made in place, in the room of the line it
// came in when the scanner held it in pieces, otherwise in a copy.
void DocumentValues::store_large(std::size_t slot, std::string_view value, WrittenForm form, ItemLineScanner* lines)
{
    ByteBuffer room = lines != nullptr ? lines->take_room_of(value) : ByteBuffer();
    if (room.data() == nullptr) {
        // One byte before the value, for the opening quote.
        room.reserve(1 + value.size() + line_padding);
        std::memcpy(room.data() + 1, value.data(), value.size());
        value = std::string_view(room.data() + 1, value.size());
    }
    // The value follows at least one byte of its room (the ':' of its line,
    // or the byte kept for it), which becomes the opening quote.
    const auto offset = static_cast<std::size_t>(value.data() - room.data());
    switch (form) {
    case WrittenForm::bare: return keep_own_room(slot, std::move(room), value.data(), value.size());
    case WrittenForm::quoted:
    case WrittenForm::quoted_with_quotes: {
        const std::size_t quoted = form == WrittenForm::quoted ? value.size() + 2 : quoted_size_padded(value);
        room.reserve(offset - 1 + quoted + line_padding);
        char* text = room.data() + offset;
        quote_in_place(text, value.size(), quoted - 2 - value.size());
        return keep_own_room(slot, std::move(room), text - 1, quoted);
    }
    }
}

void DocumentValues::keep_own_room(std::size_t slot, ByteBuffer room, const char* data, std::size_t size)
{
    own_rooms_[slot] = std::move(room);
    fields_[slot] = {data, size};
    own_live_ += size;
}

std::size_t DocumentValues::record_size() const
{
    // Replaced values still in the arena are counted too, which only makes
    // the room asked for larger.
    return arena_.stored() + own_live_ + fields_.size() - 1 + csv::line_end.size();
}

// Each field followed by the field separator, the last one by the line end
// instead. Most fields fit one block and are copied without a loop.
char* DocumentValues::write_fields(char* out)
{
    for (Field& field : fields_) {
        const Field written = field;
        field = {};
        if (written.size <= short_value_size) [[likely]]
            copy_padded(out, written.data, short_value_size);
        else
            copy_padded(out, written.data, written.size);
        out = write_field_separator(out + written.size);
    }
    return write_line_end(out - 1);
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

void DocumentValues::release_own_rooms()
{
    for (ByteBuffer& room : own_rooms_)
        room.release();
    own_live_ = 0;
}

void DocumentValues::write_record(CsvWriter& csv)
{
    // A record that fits the writer's buffer is written there in place.
    if (char* out = csv.reserve(record_size()))
        csv.commit(write_fields(out));
    else
        write_fields_one_by_one(csv);
    arena_.clear();
    arena_replaced_ = 0;
    if (own_live_ > 0)
        release_own_rooms();
}

} // namespace tomrel32
