#pragma once
// What each line of a view text gives its pass: the one reading of the
// format's item-line rules (the ':' before the first NUL, Trim, separator
// lines, and the wrapped-lines rule) that every pass consumes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "byte_buffer.h"
#include "byte_text.h"
#include "item_table.h"
#include "line_reader.h"

namespace tomrel32 {

// Which lines name an item.
enum class ItemRule {
    // The format's: a line that holds a ':' before its first NUL byte; the
    // name, which may be empty, is the text before the first ':', trimmed.
    format,
    // The wrapped-lines rule (wrapped_values.h): of those, only a line whose
    // name is not empty and holds no space or tab.
    field_names,
};

// What a pass reads of item lines beyond their names.
enum class ValueReading {
    // Nothing: the name search.
    none,
    // An item's value, trimmed, where the scanner's table holds its name.
    trimmed,
    // The wrapped-lines rule's: an item line's text after its ':' as it
    // stands, and every other line whole, to be joined into values.
    joined,
};

// What a line gives, in the format's terms.
enum class LineKind : std::uint8_t {
    separator, // begins with a form feed: ends a document
    item,      // names an item by the scanner's rule
    other,     // neither: dropped, or a continuation under the wrapped-lines rule
};

// The scanner's report of one line. Views are padded (byte_text.h) and
// valid until the scanner's next line.
struct ItemLine {
    LineKind kind = LineKind::other;
    // Item lines, and separator lines whose text after the form feed names
    // an item by the rule (the name search reads them as any line): the
    // name, trimmed, and its slot in the scanner's table, or not_found. A
    // name that spans fills and was looked up where it lies in the input
    // (a mebibyte or longer, or read against a full table) is given as far
    // as it was held.
    bool has_name = false;
    // Other lines, when values are trimmed: whether the line holds a byte
    // Trim keeps before its first NUL, so that dropping it drops text.
    bool held_text = false;
    std::string_view name = {};
    std::size_t slot = ItemTable::not_found;
    // What the line adds to a value, as the value reading asks: an item
    // line's trimmed value where the table holds its name (empty otherwise);
    // when values are joined, an item line's text after its ':' and another
    // line whole, which continues the value before it.
    std::string_view value = {};
};

// Where the joined reading tells what each line adds to values, as the line
// goes by, rather than in its report: a line that spans fills is then never
// held whole. Every line but a separator line is told: an item line as
// item(), then its text after the ':'; any other line as continuation(),
// then its text. Text comes in pieces, each with the input offset of its
// first byte (LineReader::offset_of), or as a range of the line's bytes that
// streamed past before the line's kind was known, to be read again if
// needed.
class JoinedText {
public:
    // An item line, with its slot in the scanner's table or not_found.
    virtual void item(std::size_t slot) = 0;
    virtual void continuation() = 0;
    // Bytes of the line, padded (byte_text.h), valid during the call.
    virtual void text(std::string_view bytes, std::uint64_t offset) = 0;
    virtual void text_again(std::uint64_t from, std::uint64_t to) = 0;

protected:
    ~JoinedText() = default;
};

// Reads lines from a line reader and tells what each gives. A line inside one
// buffer fill is read where it lies. A line that spans fills is fed to the
// scanner a fill's piece at a time, and only what its report needs is held:
// see the why-block in item_line_scanner.cpp.
class ItemLineScanner final : public RoomHolder {
public:
    // table outlives the scanner and may grow while it reads: names are
    // looked up in it, and a value is kept only for a name it holds. With
    // told, which outlives the scanner too, the joined reading tells each
    // line's text there and reports only its kind, name and slot; without
    // it, the joined reading reports each line whole.
    ItemLineScanner(LineReader& lines, ItemRule rule, const ItemTable& table, JoinedText* told = nullptr);

    // The next line's report, its values read as reading asks (a pass reads
    // every line the same way: the reading is part of its line loop, not of
    // each line); false at the end of the input.
    template <ValueReading reading>
    bool next(ItemLine& line)
    {
        LineBytes piece;
        if (!lines_.next(piece))
            return false;
        if (piece.whole()) [[likely]] {
            line = scan<reading>(piece.bytes);
            if constexpr (reading == ValueReading::joined) {
                if (told_ != nullptr)
                    tell_whole(line);
            }
        } else {
            line = scan_pieces(piece, reading);
        }
        return true;
    }

    // The room of the line last reported, given up to the caller, when that
    // line spanned fills and text lies in its room: views into the line stay
    // valid there, followed by its padding. Otherwise an empty buffer.
    ByteBuffer take_room_of(std::string_view text) override;
    // The memory held for lines that span fills: the room they are read into.
    std::size_t held_capacity() const { return room_.capacity(); }

private:
    // A whole line, padded. Inlined into each pass's line loop: it is most
    // of the loop's work.
    template <ValueReading reading>
    [[gnu::always_inline]] inline ItemLine scan(std::string_view line) const;
    template <ValueReading reading>
    ItemLine scan_unmatched(std::string_view line) const;
    // The report on name, trimmed, for a line of that kind.
    void name_line(ItemLine& line, std::string_view name) const;
    bool names_item(std::string_view name) const;

    // A line read whole, told, its report left without the text.
    void tell_whole(ItemLine& line);

    // A line that spans fills, from its first piece on.
    [[gnu::noinline]] ItemLine scan_pieces(LineBytes piece, ValueReading reading);

    enum class Phase {
        first_byte,
        every_byte, // joined values, reported: the line is held whole
        name_lead,  // trimmed bytes before the name
        name,       // from the name's first byte on, no ':' yet
        value_lead, // trimmed bytes after the ':'
        value,      // from the value's first byte on
        told,       // joined values, told: every further byte is told
        past_use,   // nothing more of the line is needed
    };
    void start_pieces(std::uint64_t offset, ValueReading reading);
    void feed(const char* bytes, std::size_t size, std::uint64_t offset);
    ItemLine finish(std::uint64_t end);
    void take_first_byte(const char*& bytes, std::size_t& size, std::uint64_t& offset);
    void feed_name(const char* bytes, std::size_t size, std::uint64_t offset);
    void feed_value(const char* bytes, std::size_t size, std::uint64_t offset);
    void end_name_at_colon();
    bool spaces_name(std::string_view name);
    std::optional<std::size_t> find_in_input(std::uint64_t from, std::uint64_t to);
    bool lies_in_input(std::string_view name, std::uint64_t from);
    void tell_from(std::uint64_t offset);
    void hold_undecided(const char* bytes, std::size_t size, std::uint64_t offset);
    // The undecided bytes before offset are needed after all.
    void settle(std::uint64_t offset);
    void append(const char* bytes, std::size_t size);
    [[gnu::cold]] void read_again(std::uint64_t from, std::uint64_t to);
    std::string_view held(std::size_t begin, std::size_t end) const { return {room_.data() + begin, end - begin}; }

    LineReader& lines_;
    const ItemRule rule_;
    const ItemTable& table_;
    JoinedText* const told_;

    // A line in pieces: what it is so far, and its held bytes.
    ByteBuffer room_; // padded like the read buffer
    std::size_t size_ = 0;
    Phase phase_ = Phase::first_byte;
    ValueReading values_ = ValueReading::none;
    bool separator_ = false;
    bool has_name_ = false;  // its first ':' before any NUL has come, after a name by the rule
    bool held_text_ = false; // a byte Trim keeps has come before any ':' or NUL
    // Told lines: the room holds the line from its first byte, whose kind
    // is known once a ':' or NUL comes, or a space or tab inside its name.
    bool telling_ = false;
    std::uint64_t line_offset_ = 0;
    // Under the wrapped-lines rule: a space or tab after the name's first
    // byte, which a byte Trim keeps after it makes no field name.
    bool gap_in_name_ = false;
    std::uint64_t name_offset_ = 0; // in the input: the name's first byte
    std::size_t slot_ = ItemTable::not_found;
    std::size_t name_begin_ = 0, name_end_ = 0; // the name, in the room
    std::size_t value_begin_ = 0;               // the value, from here to size_
    std::size_t undecided_ = 0;                 // bytes at the room's end whose use is not known yet
    bool skipping_ = false;                     // undecided bytes from skipped_from_ on are not held
    std::uint64_t skipped_from_ = 0;
    std::uint64_t name_content_end_ = 0; // in the input: past the name's last byte that Trim keeps
};

// Whether a trimmed, padded name may name an item under the wrapped-lines
// rule: not empty, no space, no tab.
inline bool is_field_name(std::string_view name)
{
    return !name.empty() && find_either_in_padded(name, ' ', '\t') == std::string_view::npos;
}

inline bool ItemLineScanner::names_item(std::string_view name) const
{
    return rule_ == ItemRule::format || is_field_name(name);
}

inline void ItemLineScanner::name_line(ItemLine& line, std::string_view name) const
{
    line.has_name = true;
    line.name = name;
    line.slot = table_.find(name);
}

// Most item lines begin with a name the table holds, written as stored and
// directly followed by ':': such a line needs no colon search and no trim
// of its name (stored names hold no ':', no NUL and nothing Trim removes,
// and under the wrapped-lines rule only field names are stored).
template <ValueReading reading>
ItemLine ItemLineScanner::scan(std::string_view line) const
{
    const ItemTable::LineItem known = table_.match_line_start(line);
    if (known.slot == ItemTable::not_found)
        return scan_unmatched<reading>(line);
    ItemLine item{LineKind::item, true, false, before(line, known.colon), known.slot};
    if constexpr (reading == ValueReading::trimmed)
        item.value = trim(after(line, known.colon));
    else if constexpr (reading == ValueReading::joined)
        item.value = after(line, known.colon);
    return item;
}

template <ValueReading reading>
ItemLine ItemLineScanner::scan_unmatched(std::string_view line) const
{
    ItemLine read;
    const std::size_t hit = find_either_in_padded(line, ':', '\0');
    const bool colon = hit != std::string_view::npos && line[hit] == ':';
    const std::string_view name = colon ? trim(before(line, hit)) : std::string_view();
    const bool named = colon && names_item(name);
    if (is_separator_line(line)) {
        read.kind = LineKind::separator;
        if (named)
            name_line(read, name);
        return read;
    }
    if (!named) {
        if constexpr (reading == ValueReading::trimmed)
            read.held_text = colon || !trim(hit == std::string_view::npos ? line : before(line, hit)).empty();
        else if constexpr (reading == ValueReading::joined)
            read.value = line;
        return read;
    }
    read.kind = LineKind::item;
    name_line(read, name);
    if constexpr (reading == ValueReading::trimmed) {
        if (read.slot != ItemTable::not_found)
            read.value = trim(after(line, hit));
    } else if constexpr (reading == ValueReading::joined) {
        read.value = after(line, hit);
    }
    return read;
}

} // namespace tomrel32
