#include "cli_options.h"

#include <string_view>
#include <utility>

namespace tomrel32 {
namespace {

constexpr std::string_view output_option = "--output";
constexpr std::string_view output_option_with_value = "--output=";

CliOptions usage_error(UsageProblem problem, std::string_view argument = {})
{
    CliOptions options;
    options.action = CliAction::usage_error;
    options.problem = problem;
    options.argument = argument;
    return options;
}

CliOptions action_only(CliAction action)
{
    CliOptions options;
    options.action = action;
    return options;
}

} // namespace

CliOptions parse_cli_options(std::span<const char* const> args)
{
    CliOptions options;
    std::optional<std::string_view> input;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg == "-" || !arg.starts_with('-')) {
            if (input)
                return usage_error(UsageProblem::extra_input, arg);
            input = arg;
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help" || arg == "-h") {
            return action_only(CliAction::show_help);
        } else if (arg == "--version" || arg == "-V") {
            return action_only(CliAction::show_version);
        } else if (arg == "--yes") {
            options.yes = true;
        } else if (arg == "--quiet" || arg == "-q") {
            options.quiet = true;
        } else if (arg == "--join-wrapped") {
            options.join_wrapped = true;
        } else if (arg == output_option || arg.starts_with(output_option_with_value)) {
            // Which one was meant cannot be known: neither file is written.
            if (options.output)
                return usage_error(UsageProblem::output_twice);
            std::string_view file;
            if (arg != output_option)
                file = arg.substr(output_option_with_value.size());
            else if (i + 1 < args.size())
                file = args[++i];
            if (file.empty())
                return usage_error(UsageProblem::missing_output);
            options.output = std::string(file);
        } else {
            return usage_error(UsageProblem::unknown_option, arg);
        }
    }
    if (!input)
        return usage_error(UsageProblem::missing_input);
    if (input->empty())
        return usage_error(UsageProblem::empty_input);
    options.input = *input;
    return options;
}

} // namespace tomrel32
