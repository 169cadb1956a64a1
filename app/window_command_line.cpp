#include "window_command_line.h"

#include <cstdio>
#include <string_view>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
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

WindowCommandLine usage_error(std::string problem)
{
    return {WindowCommand::usage_error, std::nullopt, std::move(problem)};
}

void write_line(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

WindowCommandLine parse_window_command_line(std::span<const char* const> args)
{
    WindowCommandLine result;
    bool options_ended = false;
    for (const std::string_view arg : args) {
        if (!options_ended && arg.size() > 1 && arg.front() == '-') {
            if (arg == "--")
                options_ended = true;
            else if (arg == "-h" || arg == "--help")
                return {WindowCommand::show_help, std::nullopt, {}};
            else if (arg == "-V" || arg == "--version")
                return {WindowCommand::show_version, std::nullopt, {}};
            else
                return usage_error("不明なオプションです: " + std::string(arg));
        } else if (arg.empty()) {
            return usage_error("ファイルの名前が空です");
        } else if (result.file) {
            return usage_error("ファイルは一つだけです: " + std::string(arg));
        } else {
            result.file = std::string(arg);
        }
    }
    return result;
}

int answer_without_window(const WindowCommandLine& command_line)
{
    switch (command_line.command) {
    case WindowCommand::show_help: write_line(stdout, help_text); return 0;
    case WindowCommand::show_version: write_line(stdout, std::string(program_name) + " " + TOMREL32_VERSION); return 0;
    case WindowCommand::usage_error:
        write_line(stderr, std::string(program_name) + ": " + command_line.problem + "。詳しくは --help");
        return 2;
    case WindowCommand::open_window: break;
    }
    return 0;
}

#ifdef _WIN32
// The system's own rules, which read the bytes as characters of the ANSI code
// page, where the second byte of a double-byte character may be '\'. (The
// std::filesystem of mingw-w64 hands the name back in UTF-8.)
std::string absolute_path(const std::string& path)
{
    const DWORD size = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::string absolute(size, '\0');
    const DWORD length = ::GetFullPathNameA(path.c_str(), size, absolute.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    absolute.resize(length);
    return absolute;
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
