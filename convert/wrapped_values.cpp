#include "wrapped_values.h"

#include <string>

#include "byte_text.h"

namespace tomrel32 {
namespace {

// Continuation lines are joined by the export's own line break.
constexpr std::string_view line_break = "\r\n";

// The value of the item line last read in a document, growing by its
// continuation lines until the next item line or separator line.
class JoinedValue {
public:
    // An item line: its slot (not_found past the limit: its continuation
    // lines are dropped) and the text after its ':'.
    void start(std::size_t slot, std::string_view text)
    {
        slot_ = slot;
        if (slot_ != ItemTable::not_found)
            text_.assign(text);
    }
    // A line of the value, or of nothing before the document's first item.
    void continue_with(std::string_view line)
    {
        if (slot_ == ItemTable::not_found)
            return;
        text_.append(line_break);
        text_.append(line);
    }
    // Keeps the joined value, trimmed, in its slot unless it is empty; the
    // document's next lines belong to no item until the next item line.
    void store_into(DocumentValues& values)
    {
        if (slot_ == ItemTable::not_found)
            return;
        const std::size_t size = text_.size();
        // The padding rule (byte_text.h) for what trim and store read.
        text_.append(line_padding, '\0');
        const std::string_view value = trim(std::string_view(text_.data(), size));
        if (!value.empty())
            values.store(slot_, value);
        slot_ = ItemTable::not_found;
    }

private:
    std::size_t slot_ = ItemTable::not_found;
    std::string text_; // reused from value to value
};

} // namespace

void write_joined_records(ItemLineScanner& lines, DocumentValues& values, CsvWriter& csv, std::int64_t& records)
{
    JoinedValue joined;
    ItemLine line;
    while (lines.next<ValueReading::joined>(line)) {
        switch (line.kind) {
        case LineKind::separator:
            joined.store_into(values);
            ++records;
            values.write_record(csv);
            break;
        case LineKind::item:
            joined.store_into(values);
            joined.start(line.slot, line.value);
            break;
        case LineKind::other: joined.continue_with(line.value); break;
        }
    }
    // A document that no separator line closes is not written.
}

} // namespace tomrel32
