#pragma once
// Text for the terminal: the program's messages in the language and encoding
// of the user's locale, and whole lines written to a stream.

#include <cstdio>
#include <string>
#include <string_view>

namespace tomrel32 {

// Takes the user's locale from the environment and finds the message
// catalogues beside the program (its folder's ../share/locale). Call once,
// before the first tr().
void init_messages();

// msgid, a Japanese UTF-8 text of the program, in the language LC_MESSAGES
// selects (UTF-8); msgid itself where no catalogue has it.
std::string tr(const char* msgid);

// tr() for a text that says how many: msgid and plural are the same Japanese
// text, the catalogue picks the form that suits count.
std::string tr_plural(const char* msgid, const char* plural, unsigned long count);

// utf8 in the encoding of the current LC_CTYPE when that encoding can hold
// every character of it; otherwise utf8 unchanged, as current tools do in the
// C locale. Never fails. On Windows utf8 unchanged: there text stays UTF-8,
// as names do, until it is written.
std::string locale_text(std::string_view utf8);

// text with its first "%s" replaced by the bytes of argument (a file name or
// an argument as given, never converted).
inline std::string with_argument(std::string text, std::string_view argument)
{
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

// Writes text to stream without a line break and without allocating: on
// Windows turned from UTF-8 into what a console or the console's code page
// takes, elsewhere as it is. False, with errno set, when the stream refused it.
bool write_text(std::FILE* stream, std::string_view text);

// Writes bytes and a line break to stream; false, with errno set, when the
// stream did not take them all (a full disk, a pipe without a reader). For a
// message that is no error: the run goes on as it would.
bool print_line(std::FILE* stream, std::string_view bytes);

} // namespace tomrel32
