#include "win32_arguments.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

namespace tomrel32 {
namespace {

// argument converted; *exact (when given) tells whether nothing was replaced.
std::string to_ansi(const wchar_t* argument, bool* exact)
{
    const int size = static_cast<int>(std::wcslen(argument));
    if (size == 0)
        return {};
    // A UTF-8 code page holds every character and takes no replacement flags.
    const bool utf8 = ::GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL replaced = FALSE;
    BOOL* const replaced_out = utf8 ? nullptr : &replaced;
    const int length = ::WideCharToMultiByte(CP_ACP, flags, argument, size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, flags, argument, size, text.data(), length, nullptr, replaced_out);
    if (exact)
        *exact = !replaced;
    return text;
}

} // namespace

std::optional<std::string> ansi_argument(const wchar_t* argument)
{
    bool exact = false;
    std::string text = to_ansi(argument, &exact);
    if (!exact)
        return std::nullopt;
    // No character of an ANSI code page has '/' as its second byte.
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

std::string shown_argument(const wchar_t* argument) { return to_ansi(argument, nullptr); }

std::vector<std::wstring> command_line_arguments()
{
    int count = 0;
    wchar_t** const arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return {};
    std::vector<std::wstring> texts(arguments + std::min(count, 1), arguments + count);
    ::LocalFree(arguments);
    return texts;
}

} // namespace tomrel32
