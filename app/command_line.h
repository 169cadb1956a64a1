#pragma once
// The command line both programs read: options and at most one file, in any
// order. "--" ends the options and a lone "-" names a file; -h/--help and
// -V/--version are both programs', and each adds options of its own. The
// first help or version request or mistake decides.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tomrel32 {

enum class CommandAction { run, show_help, show_version, usage_error };

// What was wrong with a command line that is a usage error; the argument
// named is the one it is about.
enum class UsageProblem {
    none,
    missing_input,  // no file where the program needs one
    extra_input,    // a second file (the argument)
    empty_input,    // a file named ""
    unknown_option, // the argument
    missing_value,  // an option that takes a value without one, or with an
                    // empty one after '=' (the option's argument)
    value_twice,    // an option that takes a value, given again (the second
                    // argument): which value was meant cannot be known
};

// An option of a program's own: a switch that sets flag, or an option whose
// value ("--name VALUE" or "--name=VALUE") goes into value. Made by
// switch_option() and value_option().
struct OwnOption {
    std::string_view name;       // "--quiet"
    std::string_view short_name; // "-q", or empty for none
    bool* flag = nullptr;
    std::optional<std::string>* value = nullptr; // empty until the option is given
};

// A switch: given as name or short_name, it sets flag.
inline OwnOption switch_option(std::string_view name, bool& flag, std::string_view short_name = {})
{
    return {name, short_name, &flag, nullptr};
}

// An option with a value, stored into value, which must be empty before.
inline OwnOption value_option(std::string_view name, std::optional<std::string>& value)
{
    return {name, {}, nullptr, &value};
}

enum class InputRule { optional, required };

struct CommandLine {
    CommandAction action = CommandAction::run;
    std::optional<std::string> input; // the file, as given; set for run only
    UsageProblem problem = UsageProblem::none;
    std::string argument; // what the problem is about, as given
};

// Reads the arguments that follow the program name, left to right; the
// program's own options set their targets as they come.
CommandLine parse_command_line(std::span<const char* const> args, InputRule input, std::span<const OwnOption> own = {});

} // namespace tomrel32
