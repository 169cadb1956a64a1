// tomrel32-convert: the view text to CSV converter for scripts and batch work.
// It derives the output file as the window does and tells the outcome by its
// exit status; messages go to standard error, help and version to standard out.

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli_options.h"
#include "cli_ui.h"
#include "file_error.h"
#include "locale_text.h"
#include "posix_file.h"
#include "request_paths.h"
#include "u_sub1.h"

namespace tomrel32 {
namespace {

constexpr std::string_view program_name = "tomrel32-convert";

constexpr std::string_view usage =
    "Usage: tomrel32-convert [--yes] [--output FILE] INPUT\n"
    "Converts a view text file exported from Notes into a CSV file.\n"
    "ノーツビューのテキストファイルをＣＳＶファイルに変換します。\n"
    "\n"
    "  --yes          overwrite an existing output file, and go on with the\n"
    "                 first 256 items when the input has more\n"
    "  --output FILE  write the CSV file to FILE instead of INPUT's folder and\n"
    "                 name with the extension .CSV\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "  --             end of options\n"
    "\n"
    "Exit status: 0 converted, 1 no data, 2 usage error, 3 not done (the\n"
    "output exists or the item limit was reached without --yes), 4 file error.";

// The output path the window derives: the input's folder and the output name.
std::string default_output_path(const std::string& input)
{
    const PathRules rules = native_path_rules();
    SplitPath split = split_path(input, rules);
    return split.folder + derive_output_name(split.name, rules);
}

int run_conversion(const CliOptions& options)
{
    const std::string output = options.output ? *options.output : default_output_path(options.input);
    if (!options.yes && is_existing_file(output)) {
        print_line(stderr, locale_text("出力ファイル：") + output);
        print_line(stderr, locale_text("上記のファイルは既に存在します。"));
        return exit_status::not_done;
    }
    CliUi ui(options.yes);
    try {
        conv_csv(options.input, output, ui);
    } catch (const FileError& error) {
        print_line(stderr, locale_text(error_box_text(error.what())));
        return exit_status::file_error;
    }
    return exit_status_of(ui.outcome());
}

int run(const CliOptions& options)
{
    switch (options.action) {
    case CliAction::show_help:
        print_line(stdout, locale_text(usage));
        return exit_status::completed;
    case CliAction::show_version:
        print_line(stdout, std::string(program_name) + " " + TOMREL32_VERSION);
        return exit_status::completed;
    case CliAction::usage_error:
        print_line(stderr, std::string(program_name) + ": " + options.problem);
        print_line(stderr, locale_text(usage));
        return exit_status::usage_error;
    case CliAction::convert:
        break;
    }
    return run_conversion(options);
}

} // namespace
} // namespace tomrel32

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    const char* const* arguments = argv + 1;
    return tomrel32::run(tomrel32::parse_cli_options({arguments, static_cast<std::size_t>(argc - 1)}));
}
