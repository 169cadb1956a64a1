#include "request_paths.h"

#include <cstddef>
#include <optional>

namespace tomrel32 {
namespace {

// A lead byte of code page 932 takes the next byte with it, so a second byte
// of 0x5C ('\') is never a delimiter.
bool is_cp932_lead_byte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool is_delimiter(char c, PathRules rules)
{
    if (rules == PathRules::posix)
        return c == '/';
    return c == '\\' || c == ':';
}

// The offset of the last single character for which wanted() holds, scanning
// by characters of the rules' code page.
template <typename Predicate>
std::optional<std::size_t> find_last_char(std::string_view text, PathRules rules, Predicate wanted)
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (rules == PathRules::windows_cp932 && is_cp932_lead_byte(byte)) {
            ++i; // skip the second byte of the double-byte character
            continue;
        }
        if (wanted(text[i]))
            found = i;
    }
    return found;
}

} // namespace

PathRules native_path_rules()
{
#ifdef _WIN32
    return PathRules::windows_cp932;
#else
    return PathRules::posix;
#endif
}

SplitPath split_path(std::string_view path, PathRules rules)
{
    const auto last = find_last_char(path, rules, [rules](char c) { return is_delimiter(c, rules); });
    if (!last)
        return {std::string(), std::string(path)};
    return {std::string(path.substr(0, *last + 1)), std::string(path.substr(*last + 1))};
}

std::string derive_output_name(std::string_view input_name, PathRules rules)
{
    const auto last = find_last_char(input_name, rules, [rules](char c) { return c == '.' || is_delimiter(c, rules); });
    std::string output(input_name);
    if (last && input_name[*last] == '.')
        output.resize(*last);
    return output + ".CSV";
}

} // namespace tomrel32
