/*
 * Fetches the process's arguments in UTF-16 and, separately, turns one argument into byte text.
 */
#include "win32_arguments.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "wtf8.h"

namespace tomrel32 {

std::string byte_argument(const wchar_t* argument)
{
    std::string text = wtf8_from_wide(argument);
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

std::vector<std::wstring> command_line_arguments()
{
    int count = 0;
    wchar_t** const arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return {};
    // min skips the program name yet stays in range when count is 0; the strings are copied before
    // LocalFree releases them.
    std::vector<std::wstring> texts(arguments + std::min(count, 1), arguments + count);
    ::LocalFree(arguments);
    return texts;
}

} // namespace tomrel32
