#include "item_line_scanner.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "memory_limits.h"

// Why a line that spans fills is read in phases.
//
// What a pass needs of a line is known only as its bytes go by: whether it
// holds a ':' at all is known at its end, whether its value is wanted once
// its name is complete. So bytes whose use is not known yet (a name before
// its ':' turns up, a run of trimmed bytes inside a value before more text
// follows) are held up to a limit, the read buffer's size; past it they
// stream by and are read again from the source, should they turn out to be
// needed. Bytes known to be of no use are never held: trimmed bytes that
// lead a name or a value, and the rest of a line once it cannot give its
// pass anything (a value the pass does not read, a separator line's value,
// anything after a NUL that comes before the ':'). Memory then follows what
// the line gives, plus that limit.
//
// The report of such a line is the one scan() gives for the same line read
// whole, but for what the pass does not read: a value of a name the table
// lacks is empty either way.
//
// Joined values told as they come (JoinedText) are read the same way, but a
// line that is no item line is all text of the value before it: the room
// holds the line from its first byte, up to the limit, until its kind is
// known, and from then on every byte is told as it comes. A space or tab
// inside the name tells the kind early, which is the usual case for a line
// of body text; the bytes that streamed past before are told as a range,
// read again only by a value that keeps them.

namespace tomrel32 {

ItemLineScanner::ItemLineScanner(LineReader& lines, ItemRule rule, const ItemTable& table, JoinedText* told)
    : lines_(lines), rule_(rule), table_(table), told_(told)
{
}

void ItemLineScanner::tell_whole(ItemLine& line)
{
    switch (line.kind) {
    case LineKind::separator: return;
    case LineKind::item: told_->item(line.slot); break;
    case LineKind::other: told_->continuation(); break;
    }
    told_->text(line.value, lines_.offset_of(line.value.data()));
    line.value = {};
}

ByteBuffer ItemLineScanner::take_room_of(std::string_view text)
{
    const char* const line = room_.data();
    if (line == nullptr || text.data() < line || text.data() + text.size() > line + size_)
        return ByteBuffer();
    size_ = 0;
    return std::move(room_);
}

ItemLine ItemLineScanner::scan_pieces(LineBytes piece, ValueReading reading)
{
    start_pieces(lines_.offset_of(piece.bytes.data()), reading);
    for (;;) {
        const std::uint64_t offset = lines_.offset_of(piece.bytes.data());
        feed(piece.bytes.data(), piece.bytes.size(), offset);
        const std::uint64_t end = offset + piece.bytes.size();
        // A line that has begun ends in a last piece, at the input's end too.
        if (piece.last || !lines_.next(piece))
            return finish(end);
    }
}

void ItemLineScanner::start_pieces(std::uint64_t offset, ValueReading reading)
{
    values_ = reading;
    telling_ = values_ == ValueReading::joined && told_ != nullptr;
    if (room_.capacity() > memory_limits::gathering_room)
        room_.release();
    // Even a line that holds nothing yet is padded.
    room_.reserve(line_padding);
    size_ = 0;
    phase_ = values_ == ValueReading::joined && !telling_ ? Phase::every_byte : Phase::first_byte;
    separator_ = has_name_ = held_text_ = gap_in_name_ = false;
    line_offset_ = name_offset_ = offset;
    slot_ = ItemTable::not_found;
    name_begin_ = name_end_ = value_begin_ = 0;
    undecided_ = 0;
    skipping_ = false;
    name_content_end_ = offset;
}

void ItemLineScanner::feed(const char* bytes, std::size_t size, std::uint64_t offset)
{
    if (size == 0)
        return;
    switch (phase_) {
    case Phase::every_byte: return append(bytes, size);
    case Phase::told: return told_->text({bytes, size}, offset);
    case Phase::first_byte:
        // An empty name, or none before a NUL: no item line.
        if (telling_ && (*bytes == ':' || *bytes == '\0')) {
            tell_from(offset);
            return feed(bytes, size, offset);
        }
        take_first_byte(bytes, size, offset);
        return feed(bytes, size, offset);
    case Phase::name_lead:
    case Phase::name: return feed_name(bytes, size, offset);
    case Phase::value_lead:
    case Phase::value: return feed_value(bytes, size, offset);
    case Phase::past_use: return;
    }
}

ItemLine ItemLineScanner::finish(std::uint64_t end)
{
    if (phase_ == Phase::every_byte)
        return scan<ValueReading::joined>(held(0, size_));
    // A told line that ended before a ':' or NUL is no item line.
    if (telling_ && phase_ != Phase::told)
        tell_from(end);
    ItemLine read;
    if (has_name_) {
        read.has_name = true;
        read.name = held(name_begin_, name_end_);
        read.slot = slot_;
    }
    if (separator_) {
        read.kind = LineKind::separator;
    } else if (has_name_) {
        read.kind = LineKind::item;
        if (phase_ == Phase::value)
            read.value = trim(held(value_begin_, size_));
    } else {
        read.held_text = held_text_ && values_ == ValueReading::trimmed;
    }
    return read;
}

// The first byte tells a separator line; a ':' there ends an empty name.
void ItemLineScanner::take_first_byte(const char*& bytes, std::size_t& size, std::uint64_t& offset)
{
    const char first = *bytes;
    ++bytes;
    --size;
    ++offset;
    separator_ = first == line_bytes::form_feed;
    // A separator line adds nothing to a value.
    telling_ = telling_ && !separator_;
    if (first == ':')
        return end_name_at_colon();
    append(&first, 1);
    if (first == '\0') {
        phase_ = Phase::past_use;
    } else if (!detail::trimmed(first)) {
        phase_ = Phase::name;
        held_text_ = true;
        name_offset_ = offset - 1;
        name_content_end_ = offset;
    } else {
        phase_ = Phase::name_lead;
    }
}

// The name's bytes are undecided until a ':' turns up before the line's end
// or its first NUL.
void ItemLineScanner::feed_name(const char* bytes, std::size_t size, std::uint64_t offset)
{
    const std::size_t hit = find_either_in_padded({bytes, size}, ':', '\0');
    const std::string_view before_hit(bytes, hit == std::string_view::npos ? size : hit);
    std::string_view name = before_hit;
    std::uint64_t name_offset = offset;
    if (phase_ == Phase::name_lead) {
        const std::size_t lead = leading_trimmed_size(name);
        name.remove_prefix(lead);
        name_offset += lead;
        if (!name.empty()) {
            phase_ = Phase::name;
            held_text_ = true;
            name_offset_ = name_offset;
        }
    }
    if (rule_ == ItemRule::field_names && spaces_name(name)) {
        if (telling_) {
            tell_from(offset);
            return feed(bytes, size, offset);
        }
        // No item: the rest of the line is of no use.
        phase_ = Phase::past_use;
        skipping_ = false;
        return;
    }
    if (const std::size_t end = content_end(name); end > 0)
        name_content_end_ = name_offset + end;
    // A told line's bytes are text, should it be no item line.
    if (telling_)
        hold_undecided(bytes, before_hit.size(), offset);
    else
        hold_undecided(name.data(), name.size(), name_offset);
    if (hit == std::string_view::npos)
        return;
    if (telling_ && (bytes[hit] == '\0' || phase_ != Phase::name)) {
        tell_from(offset + hit);
        return feed(bytes + hit, size - hit, offset + hit);
    }
    if (bytes[hit] == '\0') {
        // No item: the rest of the line is of no use.
        phase_ = Phase::past_use;
        skipping_ = false;
        return;
    }
    end_name_at_colon();
    feed(bytes + hit + 1, size - hit - 1, offset + hit + 1);
}

// The slot of a name that streamed past, when it need not be read again:
// a name of a full table, or one as long as values that get room of their
// own, is compared with the table's names of its size where it lies in the
// input. Looked up so, a name the table lacks is one no pass keeps, unless
// the name search may add it; then it is read again after all.
std::optional<std::size_t> ItemLineScanner::find_in_input(std::uint64_t from, std::uint64_t to)
{
    const bool full = table_.size() == ItemTable::capacity;
    if (!full && to - from < memory_limits::own_room_size)
        return std::nullopt;
    for (std::size_t slot = 0; slot < table_.size(); ++slot) {
        if (table_.name(slot).size() == to - from && lies_in_input(table_.name(slot), from))
            return slot;
    }
    if (!full && values_ == ValueReading::none)
        return std::nullopt;
    return ItemTable::not_found;
}

bool ItemLineScanner::lies_in_input(std::string_view name, std::uint64_t from)
{
    char bytes[4096];
    for (std::size_t done = 0; done < name.size();) {
        const std::size_t n = lines_.read_again(from + done, bytes, std::min(sizeof bytes, name.size() - done));
        if (n == 0 || std::memcmp(bytes, name.data() + done, n) != 0)
            return false;
        done += n;
    }
    return true;
}

// Whether these bytes of the name, after those before them, put a space or
// tab inside it: the line names no item by the wrapped-lines rule.
bool ItemLineScanner::spaces_name(std::string_view name)
{
    if (!gap_in_name_) {
        const std::size_t gap = find_either_in_padded(name, ' ', '\t');
        if (gap == std::string_view::npos)
            return false;
        gap_in_name_ = true;
        name.remove_prefix(gap + 1);
    }
    return content_end(name) > 0;
}

// The line is no item line: the bytes held are told, those that streamed past
// as a range, and every further byte as it comes.
void ItemLineScanner::tell_from(std::uint64_t offset)
{
    told_->continuation();
    told_->text(held(0, size_), line_offset_);
    if (skipping_)
        told_->text_again(skipped_from_, offset);
    skipping_ = false;
    undecided_ = 0;
    phase_ = Phase::told;
}

// The room holds the first byte and the name, the name's lead left out:
// trimmed, the name alone.
void ItemLineScanner::end_name_at_colon()
{
    std::optional<std::size_t> found;
    if (skipping_ && name_content_end_ > skipped_from_) {
        // A told line's lead, held or not, is no part of its name.
        skipped_from_ = std::max(skipped_from_, name_offset_);
        found = find_in_input(name_offset_, name_content_end_);
        if (!found)
            settle(name_content_end_);
    }
    skipping_ = false;
    undecided_ = 0;
    // A name found in the input, which names an item by either rule (a
    // space inside it would have ended the search), is reported as far as
    // it was held.
    const std::string_view name = trim(held(0, size_));
    if (!found && !names_item(name)) {
        // Under the wrapped-lines rule, a line of text that holds a ':'.
        held_text_ = true;
        phase_ = Phase::past_use;
        return;
    }
    has_name_ = true;
    name_begin_ = static_cast<std::size_t>(name.data() - room_.data());
    name_end_ = name_begin_ + name.size();
    slot_ = found ? *found : table_.find(name);
    if (telling_) {
        told_->item(slot_);
        phase_ = Phase::told;
        return;
    }
    if (values_ != ValueReading::trimmed || separator_ || slot_ == ItemTable::not_found) {
        // No value is read, and nothing more is held: a long name's room is
        // as large as the name, and the item table may keep it.
        phase_ = Phase::past_use;
        return;
    }
    // The ':' stays before the value: a large value's room turns it into the
    // opening quote (document_values.h).
    append(":", 1);
    value_begin_ = size_;
    phase_ = Phase::value_lead;
}

// A value's bytes are kept up to its last byte that Trim keeps; a run of
// trimmed bytes is undecided until more of the value follows.
void ItemLineScanner::feed_value(const char* bytes, std::size_t size, std::uint64_t offset)
{
    if (phase_ == Phase::value_lead) {
        const std::size_t lead = leading_trimmed_size({bytes, size});
        if (lead == size)
            return;
        bytes += lead;
        size -= lead;
        offset += lead;
        phase_ = Phase::value;
    }
    const std::size_t end = content_end({bytes, size});
    if (end > 0) {
        settle(offset);
        append(bytes, end);
    }
    hold_undecided(bytes + end, size - end, offset + end);
}

void ItemLineScanner::hold_undecided(const char* bytes, std::size_t size, std::uint64_t offset)
{
    if (skipping_ || size == 0)
        return;
    if (undecided_ + size > lines_.buffer_size()) {
        skipping_ = true;
        skipped_from_ = offset;
        return;
    }
    append(bytes, size);
    undecided_ += size;
}

void ItemLineScanner::settle(std::uint64_t offset)
{
    if (skipping_) {
        read_again(skipped_from_, offset);
        skipping_ = false;
    }
    undecided_ = 0;
}

void ItemLineScanner::append(const char* bytes, std::size_t size)
{
    room_.reserve(size_ + size + line_padding);
    std::memcpy(room_.data() + size_, bytes, size);
    size_ += size;
}

// Bytes that streamed past are wanted after all: a long name, or a long run
// of trimmed bytes inside a value. An input that has become shorter since
// gives what it still holds.
void ItemLineScanner::read_again(std::uint64_t from, std::uint64_t to)
{
    const auto size = static_cast<std::size_t>(to - from);
    room_.reserve(size_ + size + line_padding);
    for (std::size_t done = 0; done < size;) {
        const std::size_t n = lines_.read_again(from + done, room_.data() + size_, size - done);
        if (n == 0)
            return;
        done += n;
        size_ += n;
    }
}

} // namespace tomrel32
