#pragma once
// The line-end index: the positions of a buffer's line ends (its CR bytes,
// and under LineEnds::cr_or_lf its lone LF bytes too), found sixty-four
// bytes at a time, a bit per byte, with the widest compares the processor
// has: the run's instruction set (instruction_set.h).

#include <cstddef>
#include <cstdint>

#include "line_rules.h"

namespace tomrel32 {

// Writes the position of every line end among the first size bytes of data
// to out and returns the end of what it wrote: each CR, and with
// LineEnds::cr_or_lf each LF that does not directly follow a CR (cr_before:
// the byte before data was a CR). data is followed by line_end_block
// readable bytes; out has room for one position per byte and a block more.
std::uint32_t* index_line_ends(const char* data, std::size_t size, std::uint32_t* out, LineEnds ends = LineEnds::cr,
                               bool cr_before = false);

} // namespace tomrel32
