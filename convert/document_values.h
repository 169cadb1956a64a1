#pragma once
// One document's values, gathered as they come and written as one CSV
// record in table order.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "byte_blocks.h"
#include "byte_buffer.h"
#include "byte_text.h"
#include "csv_writer.h"
#include "memory_limits.h"
#include "uk_fun01.h"
#include "value_arena.h"

namespace tomrel32 {

// Memory follows what the record still needs: a value given again in the
// same document gives up the room of the one it replaces (small ones when
// the arena is compacted, large ones at once), and a large value is never
// held twice.
class DocumentValues {
public:
    // Values at least this long get room of their own, outside the arena.
    static constexpr std::size_t own_room_size = memory_limits::own_room_size;

    // item_count is at least 1; decimal_separator outlives the object.
    DocumentValues(std::size_t item_count, std::string_view decimal_separator);

    // Keeps value, trimmed, not empty and a padded view (byte_text.h), as the
    // slot's field in its written form, in place of one given earlier in the
    // document. A large value keeps the room it lies in, when its holder
    // (the scanner that read its line, the value joined from its lines) can
    // give it up, rather than a copy.
    void store(std::size_t slot, std::string_view value, RoomHolder* holder = nullptr);
    // Writes every slot's field in table order, empty where the document gave
    // none, then starts the next document.
    void write_record(CsvWriter& csv);
    // How many values of the records written so far replaced a value given
    // earlier to the same item of the same document: text the CSV lost.
    std::int64_t replaced_values() const { return replaced_written_; }

private:
    // Empty fields point here: a copy reads line_padding bytes.
    static constexpr char no_bytes[line_padding] = {};
    // Bytes of replaced values the arena may hold beyond those in use before
    // it is compacted.
    static constexpr std::size_t replaced_slack = memory_limits::replaced_values_slack;

    struct Field {
        const char* data = no_bytes;
        std::size_t size = 0; // 0: no value
    };

    // Whether the slot's value lies in room of its own rather than the arena.
    bool in_own_room(std::size_t slot) const { return own_rooms_[slot].data() != nullptr; }

    // Values up to this size are looked at in one block of their bytes.
    static constexpr std::size_t short_value_size = 2 * blocks::width;

    // store for any value and slot, the way values the usual path leaves
    // take.
    [[gnu::noinline]] void store_any(std::size_t slot, std::string_view value, RoomHolder* holder);
    [[gnu::cold]] void forget(std::size_t slot);
    void store_in_arena(std::size_t slot, std::string_view value, FieldForm form);
    // Large values are rare: kept out of the way of the usual path.
    [[gnu::cold]] void store_large(std::size_t slot, std::string_view value, FieldForm form, RoomHolder* holder);
    void keep_own_room(std::size_t slot, ByteBuffer room, const char* data, std::size_t size);
    void compact_arena();
    std::size_t record_size() const;
    char* write_fields(char* out);
    void write_fields_one_by_one(CsvWriter& csv);
    void release_own_rooms();

    const ValueForms forms_;
    std::vector<Field> fields_;
    // The small fields' written forms, in the order they came.
    ValueArena arena_;
    std::size_t arena_replaced_ = 0; // bytes of the arena that no field uses any more
    // Room of the large fields, by slot; empty for the others.
    std::vector<ByteBuffer> own_rooms_;
    std::size_t own_live_ = 0; // bytes of the large fields
    std::int64_t replaced_in_document_ = 0;
    std::int64_t replaced_written_ = 0;
};

// A short value in a slot the document has not filled yet, the usual case,
// is looked at in one block: its '"' and NUL bytes and, when it may be a
// number, its digits, which for most numbers decide the numeric test at
// once, as ValueForms::form_of would. Every other value takes the general
// path, called last so this one keeps no state of its own.
inline void DocumentValues::store(std::size_t slot, std::string_view value, RoomHolder* holder)
{
    if (value.size() > short_value_size || fields_[slot].size != 0) [[unlikely]]
        return store_any(slot, value, holder);
    const char* const bytes = value.data();
    // The block's bits that stand for the value's 1 to 32 bytes.
    const std::uint32_t in_value = ~std::uint32_t{0} >> (short_value_size - value.size());
    if ((blocks::match32(bytes, csv::quote, '\0', short_value_size) & in_value) != 0)
        return store_any(slot, value, holder);
    FieldForm form{true, 0};
    if (forms_.may_begin_number(bytes[0])) {
        const std::uint32_t non_digits = ~blocks::digits32(bytes, short_value_size) & in_value;
        switch (plain_number_shape(value, non_digits, forms_.decimal_separator())) {
        case NumberShape::number:
            if (forms_.comma_in_numbers())
                return store_any(slot, value, holder);
            form.quoted = false;
            break;
        case NumberShape::not_number: break;
        case NumberShape::undecided: return store_any(slot, value, holder);
        }
    }
    // Room for either form: one size, known before the form is.
    char* const start = arena_.room_at_hand(value.size() + 2);
    if (start == nullptr)
        return store_any(slot, value, holder);
    char* const end = write_field(start, value, form);
    arena_.commit(end);
    fields_[slot] = {start, static_cast<std::size_t>(end - start)};
}

} // namespace tomrel32
