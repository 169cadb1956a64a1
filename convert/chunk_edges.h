#pragma once
// Where the chunks of a pass begin, each found once, in input order.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

#include "byte_stream.h"
#include "input_cursor.h"
#include "line_reader.h"

namespace tomrel32 {

// Chunk j > 0 begins at the line after the first separator line that starts
// in its nominal range, the chunk_size bytes from j * chunk_size on, and at
// or after the line where the chunk before began. A nominal range in which
// no separator line starts that way begins no chunk, and neither does one
// past an end of the input that the search met: its size at open, a Ctrl-Z,
// or where it was cut.
//
// Each edge is found once, and both chunks beside it use what was found, so
// whatever the bytes do while the run goes on, the chunks cover the input
// without a gap or an overlap. One line reader walks forward over the input
// by the line rules (line_reader.h), jumping ahead to each range it is asked
// about, so the edges only ever grow.
class ChunkEdges {
public:
    // Reads input up to input_end, read_buffer_size bytes at a time; a read
    // raises RunStopped once stopping is set.
    ChunkEdges(RandomAccessSource& input, std::uint64_t input_end, std::size_t chunk_size, std::size_t read_buffer_size,
               LineEnds ends, const std::atomic<bool>* stopping);

    // Where chunk (> 0) begins, or nothing when its nominal range begins no
    // chunk. Safe to call from several threads; finds the edges before it
    // first. A read error raised while finding is raised again for every
    // edge not found yet.
    std::optional<std::uint64_t> start_of(std::size_t chunk);
    // No chunk before chunk needs its edge any more; forgets them unless a
    // search is under way, and never waits.
    void forget_before(std::size_t chunk);

private:
    std::optional<std::uint64_t> find_next();
    // Reads on to the next line's first bytes; false at the input's end.
    bool next_line();
    void walk_from(std::uint64_t offset);

    const std::uint64_t input_end_;
    const std::size_t chunk_size_;
    std::mutex mutex_;
    InputCursor cursor_;
    LineReader lines_;
    std::size_t next_to_find_ = 1;
    std::deque<std::optional<std::uint64_t>> found_; // chunks first_kept_ on
    std::size_t first_kept_ = 1;
    std::exception_ptr failure_;
    // The walk: the line it has read but not yet placed in a range, and
    // whether the input has ended.
    bool have_line_ = false;
    std::uint64_t line_offset_ = 0;
    bool line_is_separator_ = false;
    bool ended_ = false;
};

} // namespace tomrel32
