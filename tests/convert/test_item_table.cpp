// Name lookup by prediction gives the slot the table's own lookup gives,
// whatever order the lines come in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_text.h"
#include "item_table.h"

namespace tomrel32 {
namespace {

TEST(PredictedNames, AgreesWithTheTableWhenTheOrderChanges)
{
    ItemTable items;
    const std::string long_name(20, 'n');
    for (const std::string& name : std::vector<std::string>{"A", "AB", "B", long_name, long_name + "x"})
        items.add(name);
    // Two documents in one order teach the prediction; then the order
    // changes, items go missing, a name's prefix or extension comes where
    // the name was predicted, and lines with no known name come between.
    // clang-format off
    const std::vector<std::string> lines = {
        "A:1", "AB:2", "B:3", long_name + ":4", "\f",
        "A:1", "AB:2", "B:3", long_name + ":4", "\f",
        "AB:2", "A:1", long_name + "x:5", "B:3", "\f",
        "A:1", "ABC:9", "A :1", "B", "AB:2", long_name + "y:6", "B:3", "\f",
        "A:1", "AB:2", "B:3", long_name + ":4", "\f",
    };
    // clang-format on
    PredictedNames predicted(items);
    for (const std::string& line : lines) {
        std::string padded = line + std::string(line_padding, '\0');
        const std::string_view view(padded.data(), line.size());
        EXPECT_EQ(predicted.match_line_start(view), items.match_line_start(view)) << line;
    }
}

} // namespace
} // namespace tomrel32
