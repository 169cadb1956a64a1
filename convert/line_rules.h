#pragma once
// The bytes the view text's line rules turn on, and the block the line ends
// are found in: shared by the line reader, the line-end index and the item
// line scanner, here and nowhere else.

#include <cstddef>
#include <string_view>

namespace tomrel32 {

namespace line_bytes {
inline constexpr char cr = '\r';        // ends a line
inline constexpr char lf = '\n';        // directly after a CR, part of its break; alone, see LineEnds
inline constexpr char ctrl_z = '\x1a';  // ends the input
inline constexpr char form_feed = '\f'; // begins a separator line
} // namespace line_bytes

// Which bytes end a line. The format's rule: a CR, with an LF directly after
// it in the same break, and a lone LF is an ordinary byte. An export whose
// CR LF line ends were turned into LF alone (by a version control system's
// checkout, say) is read with cr_or_lf: a lone LF ends a line as well.
enum class LineEnds { cr, cr_or_lf };

// The bytes the line-end index looks at per step, a bit per byte in one mask.
inline constexpr std::size_t line_end_block = 64;

// Whether a line (or the first piece of one) that begins with these bytes
// is a separator line, which ends a document: it begins with a form feed.
inline bool is_separator_line(std::string_view line) { return !line.empty() && line.front() == line_bytes::form_feed; }

} // namespace tomrel32
