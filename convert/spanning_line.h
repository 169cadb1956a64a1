#pragma once
// A line that spans the line reader's buffer fills, gathered only as far as
// the pass reading it can use it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_buffer.h"
#include "byte_stream.h"

namespace tomrel32 {

// How much of a line that spans buffer fills is gathered; the rest streams
// past, so a line that can give its pass nothing costs no memory. The line
// handed out reads the same to its pass as the whole line would: its first
// byte is always there (it tells a separator line), and a line that gives
// nothing is that first byte alone, which holds no ':'.
enum class Gathering {
    // Every byte.
    whole_line,
    // An item line up to its first ':', included, with its name trimmed: all
    // the name search needs.
    through_item_colon,
    // A separator line as through_item_colon gathers it (its name tells a
    // pass whether the line names an item it does not know); an item line
    // whose value is kept, with its name and its value trimmed.
    item_line_or_separator,
    // Its first byte only: all a search for separator lines needs.
    line_start,
};

// The item names whose values a pass keeps: a value given for any other name
// streams past.
class ValueNames {
public:
    // Whether values of name (trimmed, padded: byte_text.h) are kept.
    virtual bool keeps_values_of(std::string_view name) const = 0;

protected:
    ~ValueNames() = default;
};

// Why a spanning line is gathered in phases. What a pass needs of a line is
// known only as its bytes go by: whether it holds a ':' at all is known at
// its end. So bytes whose use is not known yet (a name before its ':' turns
// up, a run of trimmed bytes inside a value before more text follows) are
// held up to a limit, the read buffer's size; past it they stream by and are
// read again from the source, should they turn out to be needed. Bytes known
// to be of no use are never held: trimmed bytes that lead a name or a value,
// and the rest of a line once it cannot give its pass anything. Memory then
// follows what the line gives, plus that limit.
class SpanningLine {
public:
    // source reads bytes again; undecided_limit bounds the bytes held before
    // their use is known.
    SpanningLine(ByteSource& source, std::size_t undecided_limit);

    // Begins a line at offset (bytes from the source's first), gathered as
    // gathering asks; value_names, when given, picks the values kept.
    void start(std::uint64_t offset, Gathering gathering, const ValueNames* value_names);
    // The line's next size bytes, the first of them at offset; padded
    // (byte_text.h).
    void gather(const char* bytes, std::size_t size, std::uint64_t offset);
    // The line as gathered, once its last byte is; a padded view, valid
    // until the next start or take_room_of.
    std::string_view finish();
    // Where the line began.
    std::uint64_t offset() const { return offset_; }

    // The line's room, given up to the caller, when text lies in it: views
    // into the line stay valid there, followed by its padding. Otherwise an
    // empty buffer.
    ByteBuffer take_room_of(std::string_view text);

private:
    enum class Phase {
        first_byte,
        every_byte,
        name_lead,  // trimmed bytes before the name
        name,       // from the name's first byte on, no ':' yet
        value_lead, // trimmed bytes after the ':'
        value,      // from the value's first byte on
        past_use,   // nothing more of the line is needed
    };

    void take_first_byte(const char*& bytes, std::size_t& size, std::uint64_t& offset);
    void gather_name(const char* bytes, std::size_t size, std::uint64_t offset);
    void gather_value(const char* bytes, std::size_t size, std::uint64_t offset);
    void end_name_at_colon();
    // The ':' is held: on to the value, when the pass reads values.
    void go_past_colon();
    // Whether an item line of that name gives its pass anything.
    bool gives_something(std::string_view name) const;
    // The line gives its pass nothing: it is handed out as its first byte and
    // what still tells which kind of line it was: a ':' after it for an item
    // line, the name's first byte for a line that held text before its first
    // NUL and no ':' (a line the run counts as dropped).
    void give_nothing(bool item_line);
    void hold_undecided(const char* bytes, std::size_t size, std::uint64_t offset);
    // The undecided bytes before offset are needed after all.
    void settle(std::uint64_t offset);
    void append(const char* bytes, std::size_t size);
    [[gnu::cold]] void read_again(std::uint64_t from, std::uint64_t to);

    ByteSource& source_;
    const std::size_t undecided_limit_;
    ByteBuffer room_; // padded like the read buffer
    std::size_t size_ = 0;
    std::uint64_t offset_ = 0;
    Gathering gathering_ = Gathering::whole_line;
    const ValueNames* value_names_ = nullptr;
    Phase phase_ = Phase::first_byte;
    std::size_t undecided_ = 0; // bytes at the room's end whose use is not known yet
    bool skipping_ = false;     // undecided bytes from skipped_from_ on are not held
    std::uint64_t skipped_from_ = 0;
    std::uint64_t name_end_ = 0; // past the name's last byte that Trim keeps
    char first_name_byte_ = 0;
};

} // namespace tomrel32
