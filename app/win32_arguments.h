#pragma once
// The command line on Windows: the system keeps the arguments in UTF-16; the
// program works with byte text in WTF-8, as it does with names (wtf8.h), so
// every name the system can hold reaches the file layer as itself.

#include <string>
#include <vector>

namespace tomrel32 {

// argument in WTF-8, with '/' written '\' as Windows reads it: the path rules
// that derive the output name split at '\' and ':' only.
std::string byte_argument(const wchar_t* argument);

// The arguments that follow the program name on this process's command line,
// as the system keeps them (for a program whose entry point is not wmain).
std::vector<std::wstring> command_line_arguments();

} // namespace tomrel32
