// tomrel32-convert: the view text to CSV converter for scripts and batch work.
// It derives the output file as the window does and tells the outcome by its
// exit status; messages go to standard error, help and version to standard out.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "cli_options.h"
#include "cli_ui.h"
#include "conversion.h"
#include "file_error.h"
#include "file_layer.h"
#include "locale_text.h"
#include "one_heap.h"
#include "request_paths.h"
#include "shown_name.h"
#include "standard_streams.h"
#include "u_sub1.h"
#ifdef _WIN32
#include "win32_arguments.h"
#include "wtf8.h"
#endif

namespace tomrel32 {
namespace {

// How the exit statuses read, in the user's language: what an interrupted
// run ends with is the system's own.
std::string exit_status_help()
{
#ifdef _WIN32
    // Windows ends a console program on Ctrl+C, Ctrl+Break or the closing of
    // its console without a status of the program's.
    return tr("終了状態: 0 完了、1 データなし、2 使い方の誤り、3 何も書き出さずに終了\n"
              "（--yes がなく、出力ファイルが既にあるか項目名が２５６個を超えたとき）、\n"
              "4 ファイルエラー。Ctrl+C、Ctrl+Break またはコンソールを閉じて中断したときは、\n"
              "ＣＳＶファイルを使わないでください");
#else
    return tr("終了状態: 0 完了、1 データなし、2 使い方の誤り、3 何も書き出さずに終了\n"
              "（--yes がなく、出力ファイルが既にあるか項目名が２５６個を超えたとき）、\n"
              "4 ファイルエラー、130 SIGINT で中断、143 SIGTERM で中断");
#endif
}

// The help, in the user's language.
std::string help_text()
{
    return tr("使い方: tomrel32-convert [-q] [--yes] [--join-wrapped] [--output 出力ファイル]\n"
              "                        [--lf-line-ends] 入力ファイル\n"
              "ノーツビューのテキストファイルをＣＳＶファイルに変換します。\n"
              "出力ファイルの既定は、入力ファイルと同じフォルダにある、拡張子を \".CSV\" に\n"
              "変えた名前のファイルです。\n"
              "\n"
              "  --yes                  既にある出力ファイルを上書きし、項目名が２５６個を\n"
              "                         超えるときは最初の２５６項目を出力する\n"
              "  --join-wrapped         項目の行でない行を、前の項目の値に改行で続ける\n"
              "                         （折り返された本文を残す）\n"
              "  --lf-line-ends         CR のない LF も行の終わりとする（Git などで改行が\n"
              "                         LF だけになったエクスポートを読むとき）\n"
              "  --output 出力ファイル  出力ファイルを指定する\n"
              "  -q, --quiet            失敗のほかは何も表示しない（経過も完了の行も）\n"
              "  -h, --help             この説明を表示して終了する\n"
              "  -V, --version          バージョンを表示して終了する\n"
              "  --                     オプションの終わり\n") +
           "\n" + exit_status_help();
}

// The output path the window derives: the input's folder and the output name.
std::string default_output_path(const std::string& input)
{
    const PathRules rules = native_path_rules();
    SplitPath split = split_path(input, rules);
    return split.folder + derive_output_name(split.name, rules);
}

// The input's size for the progress line; 0 when it cannot be had.
std::uintmax_t input_size(const std::string& path)
{
#ifdef _WIN32
    // The name in UTF-16, as the file layer opens it.
    const std::optional<std::wstring> wide = wide_from_wtf8(path);
    const std::filesystem::path name = wide ? std::filesystem::path(*wide) : std::filesystem::path();
#else
    const std::filesystem::path name(path);
#endif
    std::error_code no_size;
    const std::uintmax_t size = std::filesystem::file_size(name, no_size);
    return no_size ? 0 : size;
}

// Without --yes the output must be new: created in one step, so a file that
// appears meanwhile is never written over without the question.
ConversionResult convert(const std::string& input_path, const std::string& output_path, const CliOptions& options)
{
    CliUi ui(options.yes, input_path, options.quiet, input_size(input_path));
    return conv_csv(input_path, output_path, ui, options.yes ? OutputMode::open_or_create : OutputMode::create_new,
                    {.join_wrapped = options.join_wrapped, .lf_line_ends = options.lf_line_ends});
}

int run_conversion(const CliOptions& options)
{
    const std::string output = options.output ? *options.output : default_output_path(options.input);
    withhold_messages_from(output);
    return report_result(convert(options.input, output, options), options.input, output, options.quiet);
}

std::string usage_problem_text(const CliOptions& options)
{
    switch (options.problem) {
    case UsageProblem::missing_input: return tr("入力ファイルがありません");
    case UsageProblem::extra_input: return tr("入力ファイルは一つだけです: %s");
    case UsageProblem::empty_input: return tr("入力ファイルの名前が空です");
    case UsageProblem::unknown_option: return tr("不明なオプションです: %s");
    // --output is the only option that takes a value.
    case UsageProblem::missing_value: return tr("--output に出力ファイルの名前がありません");
    case UsageProblem::value_twice: return tr("--output は一つだけです");
    case UsageProblem::none: break;
    }
    return {};
}

int report_usage_error(const CliOptions& options)
{
    const std::string line = with_argument(tr("%s。詳しくは --help"), usage_problem_text(options));
    // The argument is inserted after the conversion: it keeps its bytes.
    print_line(stderr,
               std::string(program_name) + ": " + with_argument(locale_text(line), shown_name(options.argument)));
    return exit_status::usage_error;
}

// Help and version are the output asked for: when standard output refuses
// them (a full disk, a pipe whose reader has gone), that is a file error.
int print_asked_for(std::string_view text)
{
    if (print_line(stdout, text))
        return exit_status::completed;
    const int error = errno;
    return report_file_error(file_error_number(error, IoDirection::write), tr("標準出力"));
}

int run(const CliOptions& options)
{
    switch (options.action) {
    case CommandAction::show_help: return print_asked_for(locale_text(help_text()));
    case CommandAction::show_version: return print_asked_for(std::string(program_name) + " " + TOMREL32_VERSION);
    case CommandAction::usage_error: return report_usage_error(options);
    case CommandAction::run: break;
    }
    return run_conversion(options);
}

// Runs the program on the arguments that follow its name (byte text).
int start(std::span<const char* const> arguments)
{
    // Before anything opens a file: a closed standard stream must not lend
    // its number to the CSV file.
    if (!open_standard_streams())
        return exit_status::file_error;
    use_one_heap_for_all_threads();
#ifdef SIGPIPE
    // A reader of standard error that went away must not end the run.
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    // A file-size limit (ulimit -f) fails the write that meets it (EFBIG), a
    // file error told like any other, rather than ending the run unannounced
    // with a cut CSV.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    CliOptions options;
    try {
        // Parsed first, so that a report of memory running out can name the
        // input from here on.
        options = parse_cli_options(arguments);
        init_messages();
        prepare_out_of_memory_report();
        return run(options);
    } catch (const std::bad_alloc&) {
        // Wherever memory ran out, even while a message was being made, the
        // run ends as when the conversion runs out of it: an error on the
        // input, once it is known.
        return report_out_of_memory(options.input);
    }
}

} // namespace
} // namespace tomrel32

#ifdef _WIN32
// The arguments as the system keeps them, in UTF-16: the ANSI code page's
// main would hand over look-alikes for the characters it cannot hold, which
// might name other files.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> texts;
    std::vector<const char*> arguments;
    try {
        for (int i = 1; i < argc; ++i)
            texts.push_back(tomrel32::byte_argument(argv[i]));
        for (const std::string& text : texts)
            arguments.push_back(text.c_str());
    } catch (const std::bad_alloc&) {
        return tomrel32::report_out_of_memory({});
    }
    return tomrel32::start(arguments);
}
#else
int main(int argc, char** argv)
{
    const char* const* arguments = argv + 1;
    return tomrel32::start({arguments, static_cast<std::size_t>(argc - 1)});
}
#endif
