#pragma once
// One document's values, gathered as they come and written as one CSV
// record in table order.

#include <cstddef>
#include <string_view>
#include <vector>

#include "byte_text.h"
#include "csv_writer.h"
#include "value_arena.h"

namespace tomrel32 {

class DocumentValues {
public:
    // item_count is at least 1; decimal_separator outlives the object.
    DocumentValues(std::size_t item_count, std::string_view decimal_separator);

    // Keeps value, trimmed, not empty and a padded view (byte_text.h), as the
    // slot's field in its written form, in place of one given earlier in the
    // document.
    void store(std::size_t slot, std::string_view value);
    // Writes every slot's field in table order, empty where the document gave
    // none, then starts the next document.
    void write_record(CsvWriter& csv);

private:
    // Empty fields point here: a copy reads line_padding bytes.
    static constexpr char no_bytes[line_padding] = {};

    struct Field {
        const char* data = no_bytes;
        std::size_t size = 0;  // 0: no value
    };

    std::size_t record_size() const;
    char* write_fields(char* out);
    void write_fields_one_by_one(CsvWriter& csv);

    std::string_view decimal_separator_;
    std::vector<Field> fields_;
    // The fields' written forms, in the order they came.
    ValueArena arena_;
};

} // namespace tomrel32
