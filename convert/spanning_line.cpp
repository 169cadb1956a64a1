#include "spanning_line.h"

#include <cstring>

#include "byte_text.h"
#include "line_reader.h"
#include "memory_limits.h"

namespace tomrel32 {

SpanningLine::SpanningLine(ByteSource& source, std::size_t undecided_limit)
    : source_(source), undecided_limit_(undecided_limit)
{
}

void SpanningLine::start(std::uint64_t offset, Gathering gathering, const ValueNames* value_names)
{
    if (room_.capacity() > memory_limits::gathering_room)
        room_.release();
    size_ = 0;
    offset_ = offset;
    gathering_ = gathering;
    value_names_ = value_names;
    phase_ = gathering == Gathering::whole_line ? Phase::every_byte : Phase::first_byte;
    undecided_ = 0;
    skipping_ = false;
    name_end_ = offset;
}

void SpanningLine::gather(const char* bytes, std::size_t size, std::uint64_t offset)
{
    if (size == 0)
        return;
    switch (phase_) {
    case Phase::every_byte: return append(bytes, size);
    case Phase::first_byte: take_first_byte(bytes, size, offset); return gather(bytes, size, offset);
    case Phase::name_lead:
    case Phase::name: return gather_name(bytes, size, offset);
    case Phase::value_lead:
    case Phase::value: return gather_value(bytes, size, offset);
    case Phase::past_use: return;
    }
}

std::string_view SpanningLine::finish()
{
    // No ':' came: the line gives nothing.
    if (phase_ == Phase::name_lead || phase_ == Phase::name)
        give_nothing(false);
    return std::string_view(room_.data(), size_);
}

ByteBuffer SpanningLine::take_room_of(std::string_view text)
{
    const char* const line = room_.data();
    if (line == nullptr || text.data() < line || text.data() + text.size() > line + size_)
        return ByteBuffer();
    size_ = 0;
    return std::move(room_);
}

// The first byte is kept whatever follows; a form feed there makes a
// separator line, of which pass 2 needs no value.
void SpanningLine::take_first_byte(const char*& bytes, std::size_t& size, std::uint64_t& offset)
{
    const char first = *bytes;
    append(bytes, 1);
    ++bytes;
    --size;
    ++offset;
    if (gathering_ == Gathering::item_line_or_separator && first == line_bytes::form_feed)
        gathering_ = Gathering::through_item_colon;
    if (gathering_ == Gathering::line_start) {
        phase_ = Phase::past_use;
    } else if (first == ':') {
        // The name is empty; the ':' is held already.
        if (gives_something(std::string_view(room_.data(), 0)))
            go_past_colon();
        else
            give_nothing(true);
    } else if (first == '\0') {
        phase_ = Phase::past_use;
    } else if (!detail::trimmed(first)) {
        phase_ = Phase::name;
        name_end_ = offset;
    } else {
        phase_ = Phase::name_lead;
    }
}

// The name's bytes are undecided until a ':' turns up before the line's end
// or its first NUL.
void SpanningLine::gather_name(const char* bytes, std::size_t size, std::uint64_t offset)
{
    const std::size_t hit = find_either_in_padded({bytes, size}, ':', '\0');
    std::string_view name(bytes, hit == std::string_view::npos ? size : hit);
    std::uint64_t name_offset = offset;
    if (phase_ == Phase::name_lead) {
        const std::size_t lead = leading_trimmed_size(name);
        name.remove_prefix(lead);
        name_offset += lead;
        if (!name.empty()) {
            phase_ = Phase::name;
            first_name_byte_ = name.front();
        }
    }
    if (const std::size_t end = content_end(name); end > 0)
        name_end_ = name_offset + end;
    hold_undecided(name.data(), name.size(), name_offset);
    if (hit == std::string_view::npos)
        return;
    if (bytes[hit] == '\0')
        return give_nothing(false);
    end_name_at_colon();
    gather(bytes + hit + 1, size - hit - 1, offset + hit + 1);
}

void SpanningLine::end_name_at_colon()
{
    if (skipping_ && name_end_ > skipped_from_)
        settle(name_end_);
    skipping_ = false;
    undecided_ = 0;
    // The room holds the first byte and the name: trimmed, the name alone.
    if (!gives_something(trim({room_.data(), size_})))
        return give_nothing(true);
    append(":", 1);
    go_past_colon();
}

void SpanningLine::go_past_colon()
{
    phase_ = gathering_ == Gathering::through_item_colon ? Phase::past_use : Phase::value_lead;
}

bool SpanningLine::gives_something(std::string_view name) const
{
    return gathering_ != Gathering::item_line_or_separator || value_names_ == nullptr ||
           value_names_->keeps_values_of(name);
}

// A value's bytes are kept up to its last byte that Trim keeps; a run of
// trimmed bytes is undecided until more of the value follows.
void SpanningLine::gather_value(const char* bytes, std::size_t size, std::uint64_t offset)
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

void SpanningLine::give_nothing(bool item_line)
{
    const bool held_text = phase_ == Phase::name;
    const char first = room_.data()[0];
    size_ = 1;
    if (item_line && first != ':')
        append(":", 1);
    else if (!item_line && held_text && detail::trimmed(first))
        append(&first_name_byte_, 1);
    phase_ = Phase::past_use;
    skipping_ = false;
}

void SpanningLine::hold_undecided(const char* bytes, std::size_t size, std::uint64_t offset)
{
    if (skipping_ || size == 0)
        return;
    if (undecided_ + size > undecided_limit_) {
        skipping_ = true;
        skipped_from_ = offset;
        return;
    }
    append(bytes, size);
    undecided_ += size;
}

void SpanningLine::settle(std::uint64_t offset)
{
    if (skipping_) {
        read_again(skipped_from_, offset);
        skipping_ = false;
    }
    undecided_ = 0;
}

void SpanningLine::append(const char* bytes, std::size_t size)
{
    room_.reserve(size_ + size + line_padding);
    std::memcpy(room_.data() + size_, bytes, size);
    size_ += size;
}

// Bytes that streamed past are wanted after all: a long name, or a long run
// of trimmed bytes inside a value. An input that has become shorter since
// gives what it still holds.
void SpanningLine::read_again(std::uint64_t from, std::uint64_t to)
{
    const auto size = static_cast<std::size_t>(to - from);
    room_.reserve(size_ + size + line_padding);
    for (std::size_t done = 0; done < size;) {
        const std::size_t n = source_.read_again(from + done, room_.data() + size_, size - done);
        if (n == 0)
            return;
        done += n;
        size_ += n;
    }
}

} // namespace tomrel32
