/*
 * Hands out a buffer's bytes as lines, or as pieces of lines that span fills. Each fill is read,
 * cut at a Ctrl-Z and indexed for line ends once; the inline next then walks that index and comes
 * here only for a fill's last break, an unfinished line or a new fill. Pieces point into the
 * buffer, so a fill may only happen once the caller asks for more.
 */
#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "line_end_index.h"

namespace tomrel32 {

namespace {
using line_bytes::cr;
using line_bytes::ctrl_z;
using line_bytes::lf;
} // namespace

LineReader::LineReader(ByteSource& source, std::size_t buffer_size, LineEnds ends)
    : source_(source),
      capacity_(std::clamp<std::size_t>(buffer_size, 1, max_buffer_size)),
      buffer_(capacity_ + block_padding),
      data_(buffer_.data()),
      breaks_(std::make_unique_for_overwrite<std::uint32_t[]>(capacity_ + block_size)),
      ends_(ends)
{
}

void LineReader::restart()
{
    source_.rewind();
    pos_ = end_ = 0;
    fill_offset_ = 0;
    break_count_ = ready_breaks_ = next_break_ = 0;
    input_ended_ = false;
    pending_lf_check_ = false;
    in_line_ = false;
    line_end_found_ = lf_found_ = false;
    cr_ends_fill_ = false;
}

bool LineReader::fill()
{
    if (input_ended_)
        return false;
    // end_ still holds the previous fill's length here, so the offset moves on by just what that
    // fill kept.
    fill_offset_ += end_;
    pos_ = 0;
    end_ = source_.read(buffer_.data(), capacity_);
    if (end_ == 0) {
        input_ended_ = true;
        return false;
    }
    // Nothing after a Ctrl-Z is input: the fill ends there.
    if (const void* z = std::memchr(data_, ctrl_z, end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - data_);
        input_ended_ = true;
    }
    index_breaks();
    note_line_ends_found();
    return end_ > 0;
}

void LineReader::index_breaks()
{
    const std::uint32_t* const out = index_line_ends(data_, end_, breaks_.get(), ends_, cr_ends_fill_);
    break_count_ = static_cast<std::size_t>(out - breaks_.get());
    if (ends_ == LineEnds::cr_or_lf) {
        cr_ends_fill_ = end_ > 0 && data_[end_ - 1] == cr; // read before the turn below
        // With both LFs of "a\n\nb" turned into CRs, the skip of an LF after a break cannot
        // swallow the second, which ends an empty line.
        for (std::size_t i = 0; i < break_count_; ++i)
            buffer_[breaks_[i]] = cr;
    }
    // For "ab\r", end_ is 3 and the break lies at 2, so it is not ready: the byte after it has not
    // been read yet.
    ready_breaks_ = break_count_ > 0 && breaks_[break_count_ - 1] + 1 == end_ ? break_count_ - 1 : break_count_;
    next_break_ = 0;
}

void LineReader::note_line_ends_found()
{
    // An input with line ends shows one in its first fill, as a rule: the
    // search for an LF is left to inputs that have none.
    if (line_end_found_)
        return;
    line_end_found_ = break_count_ > 0;
    if (!line_end_found_ && !lf_found_)
        lf_found_ = std::memchr(data_, lf, end_) != nullptr;
}

void LineReader::skip_lf_after_cr()
{
    // Filling now would overwrite the piece about to be handed out, so the check waits for the
    // next call.
    if (pos_ == end_) {
        pending_lf_check_ = true;
        return;
    }
    if (data_[pos_] == lf)
        ++pos_;
}

bool LineReader::next_across_fills(LineBytes& piece)
{
    if (pending_lf_check_) {
        pending_lf_check_ = false;
        if (pos_ == end_ && !fill())
            return false;
        if (data_[pos_] == lf)
            ++pos_;
    }
    const bool first = !in_line_;
    if (pos_ == end_ && !fill()) {
        // The last line needs no line break.
        if (first)
            return false;
        in_line_ = false;
        // The earlier pieces went out with last unset, so an empty one closes the line.
        piece = {std::string_view(data_ + end_, 0), false, true};
        return true;
    }
    const char* const start = data_ + pos_;
    if (next_break_ == break_count_) {
        // The line goes on in the next fill.
        piece = {std::string_view(start, end_ - pos_), first, false};
        in_line_ = true;
        pos_ = end_;
        return true;
    }
    const std::size_t length = breaks_[next_break_++] - pos_;
    pos_ += length + 1;
    skip_lf_after_cr();
    piece = {std::string_view(start, length), first, true};
    in_line_ = false;
    return true;
}

} // namespace tomrel32
