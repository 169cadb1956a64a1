#pragma once
// Splitting a chosen input path and deriving the output file's name, by the
// path rules of POSIX or of Windows (code page 932).

#include <string>
#include <string_view>

namespace tomrel32 {

enum class PathRules {
    posix,        // delimiter '/'
    windows_cp932 // delimiters '\' and ':', searched by code page 932 characters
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
