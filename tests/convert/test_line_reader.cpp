// How much of a line that spans buffer fills is gathered: only what the pass
// reading it can still use, and the line's start always.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "line_reader.h"
#include "memory_stream.h"

namespace tomrel32 {
namespace {

using testing::MemorySource;
using namespace std::string_literals;

std::vector<std::string> read_lines(const std::string& input, Gathering gathering, std::size_t buffer_size)
{
    MemorySource source(input);
    LineReader reader(source, buffer_size);
    reader.set_gathering(gathering);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
    return lines;
}

struct Row {
    const char* name;
    std::string line;
    std::string through_item_colon;      // what pass 1 gets
    std::string item_line_or_separator;  // what pass 2 gets
};

std::ostream& operator<<(std::ostream& os, const Row& row) { return os << row.name; }

const std::string tail(100, 'x');

const Row rows[] = {
    {"item_line", "Name: " + tail, "Name:", "Name: " + tail},
    {"nul_before_colon", "Na\0me: "s + tail, "Na\0"s, "Na\0"s},
    {"nul_first", "\0"s + tail, "\0"s, "\0"s},
    {"no_colon", tail, tail, tail},
    {"separator", "\f" + tail, "\f" + tail, "\f"},
    {"separator_with_name", "\fSubject: " + tail, "\fSubject:", "\f"},
    {"colon_late", tail + ":1", tail + ":", tail + ":1"},
};

class Gathered : public ::testing::TestWithParam<Row> {};

TEST_P(Gathered, KeepsWhatThePassNeedsAtEveryBufferSize)
{
    const Row& row = GetParam();
    // The next line shows the reader found the end of the cut one.
    const std::string input = row.line + "\r\nnext\r\n";
    for (const std::size_t buffer_size : {1, 2, 3, 5, 16, 64}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer_size));
        using Lines = std::vector<std::string>;
        EXPECT_EQ(read_lines(input, Gathering::whole_line, buffer_size), (Lines{row.line, "next"}));
        EXPECT_EQ(read_lines(input, Gathering::through_item_colon, buffer_size),
                  (Lines{row.through_item_colon, "next"}));
        EXPECT_EQ(read_lines(input, Gathering::item_line_or_separator, buffer_size),
                  (Lines{row.item_line_or_separator, "next"}));
    }
    // A line inside one buffer fill is handed out whole whatever the gathering.
    EXPECT_EQ(read_lines(input, Gathering::through_item_colon, 4096).front(), row.line);
}

INSTANTIATE_TEST_SUITE_P(Lines, Gathered, ::testing::ValuesIn(rows),
                         [](const auto& test) { return std::string(test.param.name); });

// The search for chunk edges needs a line's start only, whatever its length.
TEST(LineReader, LineStartKeepsTheFirstByteOfALineAcrossFills)
{
    const std::string input = "\f" + tail + "\r\nName: " + tail + "\r\n:" + tail;
    for (const std::size_t buffer_size : {1, 2, 3, 16}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer_size));
        EXPECT_EQ(read_lines(input, Gathering::line_start, buffer_size), (std::vector<std::string>{"\f", "N", ":"}));
    }
}

// Where a chunk whose lines have run out stopped: at the input's end or at
// its first Ctrl-Z, counted from the reader's first byte.
TEST(LineReader, TellsWhereItsInputEnded)
{
    const std::pair<std::string, std::uint64_t> inputs_and_ends[] = {
        {"", 0},     {"A: 1\r\n", 6},  {"A\r\nB", 4},           {"A\r", 2},
        {"\x1a", 0}, {"A\x1a\r\n", 1}, {"\f\r\n\x1a\f\r\n", 3}, {"A: 1\r\n" + tail + "\x1a", 106},
    };
    for (const auto& [input, end] : inputs_and_ends) {
        for (const std::size_t buffer_size : {1, 2, 3, 64}) {
            SCOPED_TRACE(::testing::PrintToString(input) + ", buffer " + std::to_string(buffer_size));
            MemorySource source(input);
            LineReader reader(source, buffer_size);
            std::string_view line;
            while (reader.next(line)) {
            }
            EXPECT_EQ(reader.end_offset(), end);
        }
    }
}

TEST(LineReader, RoomOfAGatheredLineCanBeTakenAndTheReaderGoesOn)
{
    const std::string input = "A: " + tail + "\r\nB: " + tail + "\r\n";
    MemorySource source(input);
    LineReader reader(source, 8);
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(reader.take_room_of("elsewhere").data(), nullptr);
    const ByteBuffer taken = reader.take_room_of(line.substr(3));
    EXPECT_EQ(line.data(), taken.data());
    EXPECT_EQ(line, "A: " + tail);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "B: " + tail);
    EXPECT_NE(line.data(), taken.data());
    EXPECT_FALSE(reader.next(line));
}

} // namespace
} // namespace tomrel32
