// Text for a Windows console. Byte text here is in the ANSI code page, as the
// names of files are: the program's messages are turned into it, so a line
// that holds both is one text. A console is written through WriteConsoleW,
// which shows every character whatever the console's code page; a file or a
// pipe gets the console's code page, as the programs of the system write it.

#include "locale_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>

#include <string>

namespace tomrel32 {
namespace {

std::wstring to_wide(std::string_view text, UINT code_page)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
    return wide;
}

// A character the code page cannot hold becomes '?', never a look-alike.
std::string from_wide(std::wstring_view wide, UINT code_page)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = ::WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(code_page, flags, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// The console behind stream, or nullptr when it goes to a file or a pipe.
HANDLE console_of(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

// Windows has no message catalogues here: the program speaks Japanese, the
// language of its texts.
void init_messages() {}

std::string tr(const char* msgid) { return msgid; }

// Japanese has one form for every count.
std::string tr_plural(const char* msgid, const char*, unsigned long) { return msgid; }

std::string locale_text(std::string_view utf8) { return from_wide(to_wide(utf8, CP_UTF8), CP_ACP); }

bool print_line(std::FILE* stream, std::string_view bytes)
{
    std::fflush(stream);
    if (const HANDLE console = console_of(stream)) {
        const std::wstring line = to_wide(bytes, CP_ACP) + L"\n";
        DWORD written = 0;
        return ::WriteConsoleW(console, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
               written == line.size();
    }
    // Without a console of its own the program writes the ANSI code page.
    const UINT console_page = ::GetConsoleOutputCP();
    const std::string line = console_page == 0 || console_page == ::GetACP()
                                 ? std::string(bytes)
                                 : from_wide(to_wide(bytes, CP_ACP), console_page);
    const bool taken =
        std::fwrite(line.data(), 1, line.size(), stream) == line.size() && std::fputc('\n', stream) != EOF;
    return std::fflush(stream) == 0 && taken;
}

} // namespace tomrel32
