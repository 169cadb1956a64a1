#include "wrapped_values.h"

#include <algorithm>
#include <cstring>

#include "byte_buffer.h"
#include "byte_text.h"
#include "item_line_scanner.h"
#include "memory_limits.h"

// How a joined value is kept.
//
// The value is trimmed as a whole, so whether a trimmed byte or a join is
// part of it is known only once more text follows: the trimmed bytes and
// joins before the value's first kept byte are dropped as they come, and
// those after its last kept byte (the run) are undecided. The run is held
// up to a fill (memory_limits::joined_run); past that its bytes stream by,
// counted by their joins, and are read again from the input, through a line
// reader of the run's own, should text follow after all. The bytes the value
// keeps go straight into its room, once, and a large value keeps that room
// (DocumentValues::store).

namespace tomrel32 {
namespace {

// Continuation lines are joined by the export's own line break.
constexpr std::string_view line_break = "\r\n";

// Bytes the input gave before, from one offset to another: what a run that
// streamed past is read again from.
class InputAgain final : public ByteSource {
public:
    InputAgain(LineReader& lines, std::uint64_t from, std::uint64_t to) : lines_(lines), from_(from), to_(to) {}

    std::size_t read(char* buffer, std::size_t capacity) override
    {
        const std::size_t read = read_again(at_, buffer, capacity);
        at_ += read;
        return read;
    }
    void rewind() override { at_ = 0; }
    std::size_t read_again(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        const std::uint64_t left = to_ - from_ - std::min(offset, to_ - from_);
        return left == 0 ? 0 : lines_.read_again(from_ + offset, buffer, std::min<std::uint64_t>(capacity, left));
    }

private:
    LineReader& lines_;
    const std::uint64_t from_, to_;
    std::uint64_t at_ = 0;
};

// The value of the item line last read in a document, growing by its
// continuation lines until the next item line or separator line.
class JoinedValue final : public JoinedText, public RoomHolder {
public:
    JoinedValue(LineReader& lines, DocumentValues& values) : lines_(lines), values_(values) {}

    // An item line: its slot (not_found past the limit: its continuation
    // lines are dropped). The value before it is kept.
    void item(std::size_t slot) override
    {
        store();
        slot_ = slot;
    }
    void continuation() override
    {
        if (!open())
            return;
        if (skipping_)
            ++skipped_breaks_;
        else
            append(line_break);
    }
    void text(std::string_view bytes, std::uint64_t offset) override
    {
        if (slot_ == ItemTable::not_found)
            return;
        const std::size_t end = content_end(bytes);
        if (end == 0)
            return hold_run(bytes, offset);
        std::size_t begin = 0;
        if (open())
            keep_run(offset);
        else
            begin = leading_trimmed_size(bytes);
        append(bytes.substr(begin, end - begin));
        kept_ = size_;
        hold_run(bytes.substr(end), offset + end);
    }
    void text_again(std::uint64_t from, std::uint64_t to) override
    {
        if (slot_ == ItemTable::not_found)
            return;
        read_again(from, to, [&](std::string_view bytes, std::uint64_t offset, bool) { text(bytes, offset); });
    }
    // The document ends: its last value is kept.
    void end_document() { store(); }

    ByteBuffer take_room_of(std::string_view text) override
    {
        if (room_.data() == nullptr)
            return ByteBuffer();
        const char* const value = room_.data() + quote_room;
        if (text.data() < value || text.data() + text.size() > value + size_)
            return ByteBuffer();
        size_ = kept_ = 0;
        return std::move(room_);
    }

private:
    // One byte before the value, which a large value's written form turns
    // into its opening quote (DocumentValues::store).
    static constexpr std::size_t quote_room = 1;

    // Whether the value holds a kept byte: trimmed bytes and joins before
    // it are dropped.
    bool open() const { return kept_ > 0; }

    // Keeps the value, trimmed, in its slot unless it is empty.
    void store()
    {
        if (slot_ != ItemTable::not_found && open())
            values_.store(slot_, std::string_view(room_.data() + quote_room, kept_), this);
        slot_ = ItemTable::not_found;
        size_ = kept_ = 0;
        skipping_ = false;
        if (room_.capacity() > memory_limits::gathering_room)
            room_.release();
    }

    // Trimmed bytes after the value's last kept byte.
    void hold_run(std::string_view bytes, std::uint64_t offset)
    {
        if (!open() || skipping_ || bytes.empty())
            return;
        if (size_ - kept_ + bytes.size() > lines_.buffer_size()) {
            skipping_ = true;
            skipped_from_ = offset;
            skipped_breaks_ = 0;
            return;
        }
        append(bytes);
    }

    // Text follows the run at offset: the run is part of the value.
    void keep_run(std::uint64_t offset)
    {
        if (skipping_) {
            skipping_ = false;
            std::size_t breaks = 0;
            read_again(skipped_from_, offset, [&](std::string_view bytes, std::uint64_t, bool first_piece) {
                if (first_piece && breaks++ > 0)
                    append(line_break);
                append(bytes);
            });
            // A run that ends with a break reads as one line fewer.
            for (breaks = breaks > 0 ? breaks - 1 : 0; breaks < skipped_breaks_; ++breaks)
                append(line_break);
        }
        kept_ = size_;
    }

    // Calls on_piece(bytes, offset, first piece of its line) for every piece
    // of the lines of the input's bytes from one offset to another, read
    // again by the input's own line rules.
    template <class OnPiece>
    void read_again(std::uint64_t from, std::uint64_t to, OnPiece on_piece)
    {
        InputAgain input(lines_, from, to);
        LineReader again(input, std::min(lines_.buffer_size(), memory_limits::text_again_fill), lines_.ends());
        LineBytes piece;
        while (again.next(piece))
            on_piece(piece.bytes, from + again.offset_of(piece.bytes.data()), piece.first);
    }

    void append(std::string_view bytes)
    {
        room_.reserve(quote_room + size_ + bytes.size() + line_padding);
        std::memcpy(room_.data() + quote_room + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }

    LineReader& lines_;
    DocumentValues& values_;
    std::size_t slot_ = ItemTable::not_found;
    // The value's bytes after the quote's room: kept_ of them kept, up to its
    // last kept byte, then the run held.
    ByteBuffer room_;
    std::size_t size_ = 0, kept_ = 0;
    bool skipping_ = false; // the run's bytes from skipped_from_ on are not held
    std::uint64_t skipped_from_ = 0;
    std::size_t skipped_breaks_ = 0;
};

} // namespace

void write_joined_records(LineReader& lines, const ItemTable& items, DocumentValues& values, CsvWriter& csv,
                          std::int64_t& records)
{
    JoinedValue joined(lines, values);
    ItemLineScanner scanner(lines, ItemRule::field_names, items, &joined);
    ItemLine line;
    while (scanner.next<ValueReading::joined>(line)) {
        if (line.kind != LineKind::separator)
            continue;
        joined.end_document();
        ++records;
        values.write_record(csv);
    }
    // A document that no separator line closes is not written.
}

} // namespace tomrel32
