#include "cli_options.h"

#include <string_view>
#include <vector>

namespace tomrel32 {
namespace {

constexpr std::string_view output_option = "--output";
constexpr std::string_view output_option_with_value = "--output=";

CliOptions usage_error(std::string problem)
{
    CliOptions options;
    options.action = CliAction::usage_error;
    options.problem = std::move(problem);
    return options;
}

} // namespace

CliOptions parse_cli_options(std::span<const char* const> args)
{
    CliOptions options;
    std::vector<std::string_view> inputs;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg == "-" || !arg.starts_with('-')) {
            inputs.push_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help") {
            options.action = CliAction::show_help;
            return options;
        } else if (arg == "--version") {
            options.action = CliAction::show_version;
            return options;
        } else if (arg == "--yes") {
            options.yes = true;
        } else if (arg == output_option) {
            if (i + 1 == args.size())
                return usage_error("--output needs a FILE");
            options.output = args[++i];
        } else if (arg.starts_with(output_option_with_value)) {
            options.output = std::string(arg.substr(output_option_with_value.size()));
        } else {
            return usage_error("unknown option " + std::string(arg));
        }
    }
    if (inputs.size() != 1)
        return usage_error("exactly one INPUT is needed, " + std::to_string(inputs.size()) + " given");
    options.input = inputs.front();
    return options;
}

} // namespace tomrel32
