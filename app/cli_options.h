#pragma once
// The command line of tomrel32-convert: [--yes] [--output FILE] INPUT.

#include <optional>
#include <span>
#include <string>

namespace tomrel32 {

enum class CliAction { convert, show_help, show_version, usage_error };

struct CliOptions {
    CliAction action = CliAction::convert;
    bool yes = false;                   // overwrite the output, go on past the item limit
    std::optional<std::string> output;  // --output FILE, as given
    std::string input;                  // the one INPUT, as given
    std::string problem;                // for usage_error: what was wrong (UTF-8 and argument bytes)
};

// Reads the arguments that follow the program name, left to right: the first
// --help, --version or mistake decides; "--" ends the options.
CliOptions parse_cli_options(std::span<const char* const> args);

} // namespace tomrel32
