#pragma once
// The command line of tomrel32-convert:
// [-q] [--yes] [--join-wrapped] [--lf-line-ends] [--output FILE] INPUT.

#include <optional>
#include <span>
#include <string>

#include "command_line.h"

namespace tomrel32 {

struct CliOptions {
    CommandAction action = CommandAction::run;
    bool yes = false;                  // overwrite the output, go on past the item limit
    bool quiet = false;                // -q: failures only, no progress
    bool join_wrapped = false;         // lines that are no item lines continue the value before
    bool lf_line_ends = false;         // a lone LF ends a line as a CR does
    std::optional<std::string> output; // --output FILE, as given
    std::string input;                 // the one INPUT, as given
    UsageProblem problem = UsageProblem::none;
    std::string argument; // the argument the problem is about, as given
};

// Reads the arguments that follow the program name, by the rules both
// programs' command lines share (command_line.h).
CliOptions parse_cli_options(std::span<const char* const> args);

} // namespace tomrel32
