#pragma once
// Names in messages: a file's name or an argument, as given, may hold any
// byte. A control byte (C0 or DEL) would break the message's line or reach
// the terminal as a control sequence, so it is shown escaped: "\n", "\r",
// "\t", or "\x" and two hex digits ("\x1b" for escape). Every other byte is
// shown as it is, so names in Japanese stay readable in their encoding; a
// backslash too, as it separates folders on Windows and is the second byte
// of many Shift-JIS characters.

#include <string>
#include <string_view>

namespace tomrel32 {

// The bytes that show byte in a message: itself, or its escape written into
// room.
std::string_view shown_byte(char byte, char (&room)[4]);

// name with every control byte escaped, as shown_byte() shows it.
std::string shown_name(std::string_view name);

} // namespace tomrel32
