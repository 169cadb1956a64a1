#pragma once
// Text for the terminal: the program's UTF-8 messages in the encoding of the
// user's locale, and whole lines written to a stream.

#include <cstdio>
#include <string>
#include <string_view>

namespace tomrel32 {

// utf8 in the encoding of the current LC_CTYPE; a character that encoding
// cannot hold becomes its transliteration or '?'. Never fails.
std::string locale_text(std::string_view utf8);

// Writes bytes (already in the locale's encoding, or file names as they are)
// and a line break to stream.
void print_line(std::FILE* stream, std::string_view bytes);

} // namespace tomrel32
