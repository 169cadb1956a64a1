// Text for a Windows console. Byte text here is UTF-8, as the names of files
// are (in WTF-8, wtf8.h): a line that holds both is one text, turned into
// what the reader takes only as it is written. A console is written through
// WriteConsoleW, which shows every character whatever the console's code
// page; a file or a pipe gets the console's code page, as the programs of the
// system write it, with '?' for a character the page cannot hold.

#include "locale_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>

#include <cerrno>

namespace tomrel32 {
namespace {

// Text is written in pieces of at most this many bytes, each turned in
// buffers on the stack: the report that memory has run out goes this way.
constexpr std::size_t piece_size = 512;

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The length of text's first piece: at most piece_size bytes, ending where a
// character ends.
std::size_t piece_length(std::string_view text)
{
    if (text.size() <= piece_size)
        return text.size();
    std::size_t length = piece_size;
    while (length > piece_size - 3 && is_continuation_byte(text[length]))
        --length;
    return length;
}

// The console behind stream, or nullptr when it goes to a file or a pipe.
HANDLE console_of(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// The code page of what is written to a file or a pipe: the console's, or
// the ANSI code page for a program started without one.
UINT file_code_page()
{
    const UINT console_page = ::GetConsoleOutputCP();
    return console_page != 0 ? console_page : ::GetACP();
}

bool write_piece(std::FILE* stream, HANDLE console, std::string_view piece)
{
    // A byte of UTF-8 gives at most one unit of UTF-16, a unit at most four
    // bytes of a code page.
    wchar_t wide[piece_size];
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()), wide,
                                            static_cast<int>(piece_size));
    if (console) {
        DWORD written = 0;
        if (::WriteConsoleW(console, wide, static_cast<DWORD>(units), &written, nullptr) &&
            written == static_cast<DWORD>(units))
            return true;
        errno = EIO;
        return false;
    }
    const UINT page = file_code_page();
    char narrow[4 * piece_size];
    const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length =
        ::WideCharToMultiByte(page, flags, wide, units, narrow, static_cast<int>(sizeof narrow), nullptr, nullptr);
    return std::fwrite(narrow, 1, static_cast<std::size_t>(length), stream) == static_cast<std::size_t>(length);
}

} // namespace

// Windows has no message catalogues here: the program speaks Japanese, the
// language of its texts.
void init_messages() {}

std::string tr(const char* msgid) { return msgid; }

// Japanese has one form for every count.
std::string tr_plural(const char* msgid, const char*, unsigned long) { return msgid; }

// The text stays UTF-8 until it is written.
std::string locale_text(std::string_view utf8) { return std::string(utf8); }

bool write_text(std::FILE* stream, std::string_view text)
{
    const HANDLE console = console_of(stream);
    if (console)
        std::fflush(stream);
    while (!text.empty()) {
        const std::size_t length = piece_length(text);
        if (!write_piece(stream, console, text.substr(0, length)))
            return false;
        text.remove_prefix(length);
    }
    return true;
}

bool print_line(std::FILE* stream, std::string_view bytes)
{
    const bool taken = write_text(stream, bytes) && write_text(stream, "\n");
    return std::fflush(stream) == 0 && taken;
}

} // namespace tomrel32
