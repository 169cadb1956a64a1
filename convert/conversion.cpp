#include "conversion.h"

#include <string>
#include <string_view>

#include "byte_text.h"
#include "document_values.h"
#include "item_table.h"
#include "messages.h"
#include "u_sub1.h"
#include "uk_fun01.h"

// How the two passes go, and why they are fast.
//
// The reader (line_reader.h) takes the input 1 MiB at a time, in place from
// the piece a second thread read while the one before was converted
// (read_ahead.h, during a run: the system's copy of the file runs on the
// other core), and indexes its CR bytes in one pass, sixty-four bytes at a
// time; a line is then a pair of indexes into the fill, with no search of
// its own. A line that spans two fills is gathered in a room of its own,
// only as far as the pass can use it.
//
// Pass 1 looks at every line for a name: the item table first tries the
// names it knows against the line's first bytes (most item lines are
// "Name: value", the name exactly as stored); only a line that matches none
// is searched for its ':' and trimmed, and a new name is appended.
//
// Pass 2 does the same for each item line's slot, trims the value, decides
// its written form (one search for '"' and NUL, the numeric test only for a
// value that can begin a number) and keeps it in the document's arena in
// that form. A separator line writes the record in place in the CSV
// writer's buffer: the fields copied thirty-two bytes at a time.
//
// Everything searched or copied in blocks relies on the padding rule
// (byte_text.h): every line and value is followed by line_padding readable
// bytes, so no block needs a byte-by-byte tail.

namespace tomrel32 {

namespace {

constexpr char form_feed = '\f';

bool is_separator_line(std::string_view line) { return !line.empty() && line.front() == form_feed; }

enum class Pass1Result { names_found, no_names, cancelled };

// Pass 1: every line, separator lines included, may add a name (Trim takes
// the form feed off a separator line's name). A function of its own, so the
// compiler's size limits leave room for inlining the value work into pass 2.
[[gnu::noinline]] Pass1Result learn_item_names(LineReader& lines, ItemTable& items, ConvUi& ui)
{
    std::string_view line;
    while (lines.next(line)) {
        if (items.match_line_start(line) != ItemTable::not_found)
            continue;
        const std::size_t colon = find_item_colon(line);
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = trim(before(line, colon));
        if (items.find(name) != ItemTable::not_found)
            continue;
        if (items.size() == ItemTable::capacity) {
            if (!ui.confirm(msg::item_limit))
                return Pass1Result::cancelled;
            break; // the rest of the input is not searched for names
        }
        items.add(name);
    }
    return items.size() == 0 ? Pass1Result::no_names : Pass1Result::names_found;
}

void write_header(const ItemTable& items, CsvWriter& csv)
{
    std::string field;
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        if (slot > 0)
            csv.field_separator();
        const std::string& name = items.name(slot);
        field.resize(quoted_size(name));
        write_quoted(field.data(), name);
        csv.field(field);
    }
    csv.end_line();
}

// An item line's slot and trimmed value; false for a line without ':', with
// an empty value (which never clears one given earlier in the document), or
// with a name beyond the limit.
bool read_item_value(std::string_view line, const ItemTable& items, std::size_t& slot, std::string_view& value)
{
    slot = items.match_line_start(line);
    const std::size_t colon = slot != ItemTable::not_found ? items.name(slot).size() : find_item_colon(line);
    if (colon == std::string_view::npos)
        return false;
    value = trim(after(line, colon));
    if (value.empty())
        return false;
    if (slot == ItemTable::not_found)
        slot = items.find(trim(before(line, colon)));
    return slot != ItemTable::not_found;
}

// Pass 2: one record per separator line; values gathered after the last
// separator line are dropped.
void write_records(LineReader& lines, const ItemTable& items, CsvWriter& csv)
{
    const std::string decimal_separator = locale_decimal_separator();
    DocumentValues values(items.size(), decimal_separator);
    g_kensu = 0;
    std::string_view line;
    while (lines.next(line)) {
        if (is_separator_line(line)) {
            ++g_kensu;
            values.write_record(csv);
            continue;
        }
        std::size_t slot;
        std::string_view value;
        if (read_item_value(line, items, slot, value))
            values.store(slot, value, &lines);
    }
}

} // namespace

ConversionResult convert_view_text(ByteSource& input, ByteSink& output, ConvUi& ui, ConversionBuffers buffers)
{
    LineReader lines(input, buffers.read);
    CsvWriter csv(output, buffers.write);
    ItemTable items;

    // Pass 1 needs no line past its name.
    lines.set_gathering(Gathering::through_item_colon);
    switch (learn_item_names(lines, items, ui)) {
    case Pass1Result::cancelled: return {ConversionOutcome::cancelled};
    case Pass1Result::no_names:
        ui.inform(msg::no_data);
        ui.set_status_hidden();
        return {ConversionOutcome::no_data};
    case Pass1Result::names_found: break;
    }

    write_header(items, csv);
    lines.restart();
    lines.set_gathering(Gathering::item_line_or_separator);
    write_records(lines, items, csv);
    // Every byte reaches the output before the user is told the run is done,
    // so a full disk is reported as an error, never after a success.
    csv.flush();
    ui.set_status_count(g_kensu);
    ui.inform(msg::finished);
    return {ConversionOutcome::completed, g_kensu};
}

} // namespace tomrel32
