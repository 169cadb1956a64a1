#pragma once
// Byte text helpers. Names and values are bytes in the file's own encoding;
// ':' and '"' never occur inside a multi-byte character of code page 932 or
// of UTF-8, so byte searches are character searches for them.

#include <cstddef>
#include <string_view>

namespace tomrel32 {

// The text without the bytes 0x00 to 0x20 at either end (control bytes and
// the ASCII space; a full-width space stays).
std::string_view trim(std::string_view text);

// Position of the line's first ':' standing before its first NUL byte, or
// std::string_view::npos when there is none.
std::size_t find_item_colon(std::string_view line);

} // namespace tomrel32
