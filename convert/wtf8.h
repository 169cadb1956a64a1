#pragma once
// File names on Windows are sequences of UTF-16 code units, and any sequence
// is a name the system can hold, a lone surrogate included. The program keeps
// them as byte text in WTF-8: UTF-8, with a lone surrogate written as the
// three bytes UTF-8 would give its code point. Every name turns into bytes and
// back unchanged, names in UTF-16 that are valid come out as plain UTF-8, and
// '\', ':' and '.' are never part of a longer character, so the path rules
// can search the bytes.

#include <optional>
#include <string>
#include <string_view>

namespace tomrel32 {

// units as WTF-8.
std::string wtf8_from_utf16(std::u16string_view units);

// The UTF-16 code units text stands for; nothing when text is no WTF-8 (a
// byte that begins no character, a cut or overlong sequence, a code point
// past U+10FFFF).
std::optional<std::u16string> utf16_from_wtf8(std::string_view text);

#ifdef _WIN32
// The same for the system's own wide strings, whose wchar_t is a UTF-16 unit.
std::string wtf8_from_wide(std::wstring_view units);
std::optional<std::wstring> wide_from_wtf8(std::string_view text);
#endif

} // namespace tomrel32
