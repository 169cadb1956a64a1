#pragma once
// The window program's command line: tomrel32 [-h | -V] [--] [FILE]. A file
// given there is requested as a dropped one is, once the window is shown.

#include <optional>
#include <span>
#include <string>

#include "command_line.h"

namespace tomrel32 {

struct WindowCommandLine {
    CommandAction command = CommandAction::run; // run: open the window
    std::optional<std::string> file;            // FILE, as given (bytes)
    std::string problem;                        // for usage_error: what is wrong (UTF-8, with the argument)
};

// Reads the arguments that follow the program name, by the rules both
// programs' command lines share (command_line.h); the window takes no
// options of its own.
WindowCommandLine parse_window_command_line(std::span<const char* const> args);

// Answers a command line that opens no window: help or version on standard
// output, a usage error as one line with a hint on standard error (on
// Windows, in a message box where the stream is not redirected). Returns the
// exit status (0, or 2 for a usage error).
int answer_without_window(const WindowCommandLine& command_line);

// path made absolute against the current folder, byte for byte; unchanged
// when the current folder cannot be found.
std::string absolute_path(const std::string& path);

} // namespace tomrel32
