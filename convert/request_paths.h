#pragma once
// Splitting a chosen input path and deriving the output file's name, by the
// path rules of POSIX or of Windows (a path in WTF-8, wtf8.h).

#include <string>
#include <string_view>

namespace tomrel32 {

enum class PathRules {
    posix,        // delimiter '/'
    windows // delimiters '\' and ':', never part of a longer character in WTF-8
};

// The rules of the platform this program was built for.
PathRules native_path_rules();

struct SplitPath {
    std::string folder; // up to and including the last delimiter; empty if none
    std::string name;   // what follows it
};

// Splits a path at its last delimiter.
SplitPath split_path(std::string_view path, PathRules rules);

// The output name for an input name: its last '.' and what follows replaced by
// ".CSV", or ".CSV" appended when the name has no extension.
std::string derive_output_name(std::string_view input_name, PathRules rules);

} // namespace tomrel32
