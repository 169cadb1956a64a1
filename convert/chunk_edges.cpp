#include "chunk_edges.h"

#include <algorithm>
#include <string_view>

namespace tomrel32 {

namespace {
// Whether a line begins at an offset shows in the two bytes before it: a CR,
// or a CR LF. A walk that jumps ahead starts this far before the range, and
// the first line it reads, which may be the tail of a longer one, begins
// before the range and so is never taken for a separator line in it.
constexpr std::uint64_t look_back = 2;
} // namespace

ChunkEdges::ChunkEdges(RandomAccessSource& input, std::uint64_t input_end, std::size_t chunk_size,
                       std::size_t read_buffer_size, LineEnds ends, const std::atomic<bool>* stopping)
    : input_end_(input_end),
      chunk_size_(chunk_size),
      cursor_(input, stopping),
      // A jump costs a fill: with small chunks, not much more than a range.
      lines_(cursor_, static_cast<std::size_t>(std::min<std::uint64_t>(read_buffer_size, chunk_size + look_back)), ends)
{
}

std::optional<std::uint64_t> ChunkEdges::start_of(std::size_t chunk)
{
    std::lock_guard lock(mutex_);
    while (next_to_find_ <= chunk) {
        if (failure_)
            std::rethrow_exception(failure_);
        try {
            found_.push_back(find_next());
        } catch (...) {
            // The walk stopped in the middle of a fill: it cannot go on.
            failure_ = std::current_exception();
            throw;
        }
        ++next_to_find_;
    }
    return found_[chunk - first_kept_];
}

void ChunkEdges::forget_before(std::size_t chunk)
{
    // The run's thread calls this; it must not wait for a long walk, or the
    // window would go unpainted. What stays is forgotten at a later turn.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock)
        return;
    while (first_kept_ < chunk && !found_.empty()) {
        found_.pop_front();
        ++first_kept_;
    }
}

std::optional<std::uint64_t> ChunkEdges::find_next()
{
    const std::uint64_t from = std::uint64_t{next_to_find_} * chunk_size_;
    const std::uint64_t to = from + chunk_size_;
    if (ended_ || from >= input_end_)
        return std::nullopt;
    const std::uint64_t origin = from > look_back ? from - look_back : 0;
    if (!have_line_ || line_offset_ < origin)
        walk_from(origin);
    for (;;) {
        if (!have_line_ && !next_line())
            return std::nullopt;
        // A line at or past the range is kept for the ranges after it.
        if (line_offset_ >= to)
            return std::nullopt;
        have_line_ = false;
        if (line_is_separator_ && line_offset_ >= from) {
            if (next_line())
                return line_offset_;
            return cursor_.start() + lines_.end_offset();
        }
    }
}

// A line's first piece is all the search needs of it: its first byte tells a
// separator line.
bool ChunkEdges::next_line()
{
    LineBytes piece;
    do {
        have_line_ = lines_.next(piece);
        if (!have_line_) {
            ended_ = true;
            return false;
        }
    } while (!piece.first);
    line_offset_ = cursor_.start() + lines_.offset_of(piece.bytes.data());
    line_is_separator_ = is_separator_line(piece.bytes);
    return true;
}

void ChunkEdges::walk_from(std::uint64_t offset)
{
    cursor_.start_at(offset, ReadLimit{input_end_, true});
    lines_.restart();
    have_line_ = false;
}

} // namespace tomrel32
