/*
 * Sorts the arguments in one pass from left to right: a file name, the "--" marker, a help or
 * version request, or an option looked up in the caller's table. take_own_option() writes through
 * the table's pointers and may move the loop's index past a value. The first request or mistake
 * returns at once, so targets set before it keep what they were given.
 */
#include "command_line.h"

#include <cstddef>

namespace tomrel32 {
namespace {

CommandLine usage_error(UsageProblem problem, std::string_view argument = {})
{
    return {CommandAction::usage_error, std::nullopt, problem, std::string(argument)};
}

CommandLine action_only(CommandAction action) { return {action, std::nullopt, UsageProblem::none, {}}; }

// A lone "-" is too short to count as an option and is read as a file name.
bool is_option(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

// Reads the program's own option at args[i], with its value when it takes
// one (args[i] is then the last argument read). Returns what was wrong.
UsageProblem take_own_option(std::span<const char* const> args, std::size_t& i, std::span<const OwnOption> own)
{
    const std::string_view arg = args[i];
    for (const OwnOption& option : own) {
        const bool named = arg == option.name || (!option.short_name.empty() && arg == option.short_name);
        if (option.flag) {
            if (!named)
                continue;
            *option.flag = true;
            return UsageProblem::none;
        }
        // The '=' must follow the name directly: "--output=a=b" gives the value "a=b", while
        // "--outputs" does not match.
        const bool with_equals = arg.starts_with(option.name) && arg.substr(option.name.size()).starts_with('=');
        if (!named && !with_equals)
            continue;
        if (option.value->has_value())
            return UsageProblem::value_twice;
        std::string_view value;
        // Without '=' the next argument is taken whatever it looks like, even one that starts with
        // '-'.
        if (with_equals)
            value = arg.substr(option.name.size() + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        if (value.empty())
            return UsageProblem::missing_value;
        *option.value = std::string(value);
        return UsageProblem::none;
    }
    // A switch written with '=' ends here too, since switches match only by their exact name.
    return UsageProblem::unknown_option;
}

} // namespace

CommandLine parse_command_line(std::span<const char* const> args, InputRule input, std::span<const OwnOption> own)
{
    CommandLine line;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || !is_option(arg)) {
            if (arg.empty())
                return usage_error(UsageProblem::empty_input);
            if (line.input)
                return usage_error(UsageProblem::extra_input, arg);
            line.input = std::string(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "-h" || arg == "--help") {
            return action_only(CommandAction::show_help);
        } else if (arg == "-V" || arg == "--version") {
            return action_only(CommandAction::show_version);
        } else if (const UsageProblem problem = take_own_option(args, i, own); problem != UsageProblem::none) {
            // arg was read before the index could move, so it names the option and not its value.
            return usage_error(problem, arg);
        }
    }
    if (!line.input && input == InputRule::required)
        return usage_error(UsageProblem::missing_input);
    return line;
}

} // namespace tomrel32
