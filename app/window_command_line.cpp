#include "window_command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>

#include "wtf8.h"
#else
#include <filesystem>
#include <system_error>
#endif

namespace tomrel32 {
namespace {

constexpr const char* program_name = "tomrel32";

constexpr std::string_view help_text =
    "使い方: tomrel32 [ファイル]\n"
    "ノーツビューのテキストファイルをＣＳＶファイルに変換するウィンドウを開きます。\n"
    "ファイルを指定すると、ウィンドウを開いたあと、そのファイルを変換する確認から\n"
    "始めます（ファイルを開くで選んだときと同じです）。\n"
    "\n"
    "  -h, --help     この説明を表示して終了する\n"
    "  -V, --version  バージョンを表示して終了する\n"
    "  --             オプションの終わり\n"
    "\n"
    "終了状態: 0 正常終了、1 ディスプレイがない、2 使い方の誤り";

// What is wrong, in the window program's words.
std::string problem_text(const CommandLine& line)
{
    switch (line.problem) {
    case UsageProblem::unknown_option: return "不明なオプションです: " + line.argument;
    case UsageProblem::extra_input: return "ファイルは一つだけです: " + line.argument;
    case UsageProblem::empty_input: return "ファイルの名前が空です";
    // Not for a command line that needs no file and has no options of its own.
    case UsageProblem::missing_input:
    case UsageProblem::missing_value:
    case UsageProblem::value_twice:
    case UsageProblem::none: break;
    }
    return {};
}

#ifdef _WIN32
// A window program on Windows starts without a console: its standard streams
// lead nowhere unless the one who started it redirected them.
bool leads_somewhere(std::FILE* stream)
{
    const HANDLE handle = ::GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// text (UTF-8) in a message box of the program's, as an error for what was
// meant for standard error.
void show_in_message_box(std::FILE* stream, std::string_view text)
{
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    ::MessageBoxW(nullptr, wide.c_str(), L"TomRel32", MB_OK | (stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION));
}
#endif

// One line on stream; on Windows, in a message box where the stream leads
// nowhere, so that a user who started the program from Explorer or "Open
// with" sees every answer and refusal.
void write_line(std::FILE* stream, std::string_view text)
{
#ifdef _WIN32
    if (!leads_somewhere(stream)) {
        show_in_message_box(stream, text);
        return;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

WindowCommandLine parse_window_command_line(std::span<const char* const> args)
{
    const CommandLine line = parse_command_line(args, InputRule::optional);
    return {line.action, line.input, problem_text(line)};
}

int answer_without_window(const WindowCommandLine& command_line)
{
    switch (command_line.command) {
    case CommandAction::show_help: write_line(stdout, help_text); return 0;
    case CommandAction::show_version: write_line(stdout, std::string(program_name) + " " + TOMREL32_VERSION); return 0;
    case CommandAction::usage_error:
        write_line(stderr, std::string(program_name) + ": " + command_line.problem + "。詳しくは --help");
        return 2;
    case CommandAction::run: break;
    }
    return 0;
}

#ifdef _WIN32
// The system's own rules, on the name in UTF-16 (a path in WTF-8 that is
// none is left as it is, for the file layer to refuse).
std::string absolute_path(const std::string& path)
{
    const std::optional<std::wstring> wide = wide_from_wtf8(path);
    if (!wide)
        return path;
    const DWORD size = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring absolute(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide->c_str(), size, absolute.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    return wtf8_from_wide(std::wstring_view(absolute).substr(0, length));
}
#else
std::string absolute_path(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}
#endif

} // namespace tomrel32
