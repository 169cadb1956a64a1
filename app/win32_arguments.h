#pragma once
// The command line on Windows: the system keeps the arguments in UTF-16; the
// program works with byte text in the ANSI code page, as it does with names.

#include <optional>
#include <string>
#include <vector>

namespace tomrel32 {

// argument in the ANSI code page, with '/' written '\' as Windows reads it:
// the path rules that derive the output name split at '\' and ':' only.
// Nothing when the code page cannot hold every character of it exactly: a
// look-alike might name another file.
std::optional<std::string> ansi_argument(const wchar_t* argument);

// argument in the ANSI code page with '?' for what it cannot hold, to show.
std::string shown_argument(const wchar_t* argument);

// The arguments that follow the program name on this process's command line,
// as the system keeps them (for a program whose entry point is not wmain).
std::vector<std::wstring> command_line_arguments();

} // namespace tomrel32
