#include "request_paths.h"

#include <cstddef>

namespace tomrel32 {
namespace {

// Every delimiter is ASCII, which no byte of a longer character is, in UTF-8
// and WTF-8 alike: the bytes can be searched as they are.
std::string_view delimiters(PathRules rules) { return rules == PathRules::posix ? "/" : "\\:"; }

} // namespace

PathRules native_path_rules()
{
#ifdef _WIN32
    return PathRules::windows;
#else
    return PathRules::posix;
#endif
}

SplitPath split_path(std::string_view path, PathRules rules)
{
    const std::size_t last = path.find_last_of(delimiters(rules));
    if (last == std::string_view::npos)
        return {std::string(), std::string(path)};
    return {std::string(path.substr(0, last + 1)), std::string(path.substr(last + 1))};
}

std::string derive_output_name(std::string_view input_name, PathRules rules)
{
    const std::size_t last = input_name.find_last_of(std::string(delimiters(rules)) + '.');
    std::string output(input_name);
    if (last != std::string_view::npos && input_name[last] == '.')
        output.resize(last);
    return output + ".CSV";
}

} // namespace tomrel32
