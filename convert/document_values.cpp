#include "document_values.h"

#include <cstring>
#include <utility>

#include "byte_blocks.h"
#include "byte_text.h"

namespace tomrel32 {

DocumentValues::DocumentValues(std::size_t item_count, std::string_view decimal_separator)
    : forms_(decimal_separator), fields_(item_count), own_rooms_(item_count)
{
}

void DocumentValues::store_any(std::size_t slot, std::string_view value, RoomHolder* holder)
{
    if (fields_[slot].size != 0) {
        ++replaced_in_document_;
        forget(slot);
    }
    const FieldForm form = forms_.form_of(value);
    if (value.size() < own_room_size) [[likely]]
        store_in_arena(slot, value, form);
    else
        store_large(slot, value, form, holder);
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

void DocumentValues::store_in_arena(std::size_t slot, std::string_view value, FieldForm form)
{
    char* const start = arena_.room_for(form.size_for(value.size()));
    char* const end = write_field(start, value, form);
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

// A large value's written form is made in place, in the room it lies in when
// its holder gives that up, otherwise in a copy.
void DocumentValues::store_large(std::size_t slot, std::string_view value, FieldForm form, RoomHolder* holder)
{
    ByteBuffer room = holder != nullptr ? holder->take_room_of(value) : ByteBuffer();
    if (room.data() == nullptr) {
        // One byte before the value, for the opening quote.
        room.reserve(1 + value.size() + line_padding);
        std::memcpy(room.data() + 1, value.data(), value.size());
        value = std::string_view(room.data() + 1, value.size());
    }
    if (!form.quoted)
        return keep_own_room(slot, std::move(room), value.data(), value.size());
    // The value follows at least one byte of its room (the ':' of its line,
    // or the byte kept for it), which becomes the opening quote.
    const auto offset = static_cast<std::size_t>(value.data() - room.data());
    const std::size_t size = form.size_for(value.size());
    room.reserve(offset - 1 + size + line_padding);
    char* const text = room.data() + offset;
    write_field(text - 1, std::string_view(text, value.size()), form, FieldRoom::in_place);
    keep_own_room(slot, std::move(room), text - 1, size);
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
    replaced_written_ += replaced_in_document_;
    replaced_in_document_ = 0;
}

} // namespace tomrel32
