#pragma once
// The standard streams of a process that may have been started with some of
// them closed.

#include <string>

namespace tomrel32 {

// Makes sure descriptors 0, 1 and 2 are open, so no file the program opens
// later takes a standard stream's number (and messages meant for standard
// error never land in a CSV file). On POSIX a closed one is filled with a
// stand-in that reads as empty and takes no write: what is written to a
// stream that was closed fails as a file error, never vanishes into a bin.
// Call it first in main; false when a closed one could not be filled.
[[nodiscard]] bool open_standard_streams();

// True when standard error writes into the file path (bytes) names, by that
// name or another: a message written there would land inside that file. False
// when path names no file or either cannot be looked at.
bool standard_error_is_file(const std::string& path);

} // namespace tomrel32
