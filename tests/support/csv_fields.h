#pragma once
// CSV fields as the converter must write them, made apart from its own
// writer so that tests compare against an independent form.

#include <string>
#include <string_view>

namespace tomrel32::testing {

// text as a quoted field: in double quotes, each '"' inside doubled.
inline std::string quoted_field(std::string_view text)
{
    std::string field = "\"";
    for (const char c : text)
        field.append(c == '"' ? 2 : 1, c);
    return field + "\"";
}

} // namespace tomrel32::testing
