#pragma once
// The command line of tomrel32-convert:
// [-q] [--yes] [--join-wrapped] [--output FILE] INPUT.

#include <optional>
#include <span>
#include <string>

namespace tomrel32 {

enum class CliAction { convert, show_help, show_version, usage_error };

// What was wrong with a command line that is a usage error.
enum class UsageProblem {
    none,
    missing_input,  // no INPUT
    extra_input,    // a second INPUT (the argument)
    empty_input,    // INPUT given as ""
    unknown_option, // the argument
    missing_output, // --output without FILE, or --output= with an empty one
    output_twice,   // --output a second time
};

struct CliOptions {
    CliAction action = CliAction::convert;
    bool yes = false;                  // overwrite the output, go on past the item limit
    bool quiet = false;                // -q: failures only, no progress
    bool join_wrapped = false;         // lines that are no item lines continue the value before
    std::optional<std::string> output; // --output FILE, as given
    std::string input;                 // the one INPUT, as given
    UsageProblem problem = UsageProblem::none;
    std::string argument; // the argument the problem is about, as given
};

// Reads the arguments that follow the program name, left to right: the first
// help or version request or mistake decides; "--" ends the options.
CliOptions parse_cli_options(std::span<const char* const> args);

} // namespace tomrel32
