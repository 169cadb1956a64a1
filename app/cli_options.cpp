/*
 * Fills CliOptions from the command line through the shared parser: each table entry points at a
 * field of the local options, so parse_command_line() sets them in place, and only the input or
 * the mistake is copied from its result.
 */
#include "cli_options.h"

namespace tomrel32 {

CliOptions parse_cli_options(std::span<const char* const> args)
{
    CliOptions options;
    const OwnOption own[] = {
        switch_option("--yes", options.yes),
        switch_option("--quiet", options.quiet, "-q"),
        switch_option("--join-wrapped", options.join_wrapped),
        switch_option("--lf-line-ends", options.lf_line_ends),
        value_option("--output", options.output),
    };
    const CommandLine line = parse_command_line(args, InputRule::required, own);
    if (line.action != CommandAction::run) {
        // Options read before the request or the mistake do not count.
        CliOptions answer_only;
        answer_only.action = line.action;
        answer_only.problem = line.problem;
        answer_only.argument = line.argument;
        return answer_only;
    }
    // InputRule::required turns a run without a file into a usage error, so input holds a value
    // here.
    options.input = *line.input;
    return options;
}

} // namespace tomrel32
