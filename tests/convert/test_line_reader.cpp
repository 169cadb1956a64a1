// How much of a line that spans buffer fills is gathered: what the pass
// reading it can still use and the line's first byte, read the same as the
// whole line; and no more memory than that for a line that gives nothing.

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

// Pass 2 keeps the values of every name but those beginning with "Other".
class AllButOther final : public ValueNames {
public:
    bool keeps_values_of(std::string_view name) const override { return name.substr(0, 5) != "Other"; }
};
const AllButOther value_names;

std::vector<std::string> read_lines(const std::string& input, Gathering gathering, std::size_t buffer_size)
{
    MemorySource source(input);
    LineReader reader(source, buffer_size);
    reader.set_gathering(gathering, &value_names);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

// What a pass makes of a line, by the format's rules alone: whether it is a
// separator line; pass 1 the name of an item line or of a separator line;
// pass 2 the name of a separator line too, and the name and value of an item
// line whose value it keeps.
std::string as_read(std::string_view line, Gathering gathering)
{
    const bool separator = !line.empty() && line.front() == '\f';
    const std::string_view before_nul = line.substr(0, line.find('\0'));
    const std::size_t colon = before_nul.find(':');
    std::string read = separator ? "separator " : "";
    if (colon == std::string_view::npos)
        return read + "nothing";
    const std::string_view name = trimmed(line.substr(0, colon));
    if (separator || gathering == Gathering::through_item_colon)
        return read + "name '" + std::string(name) + "'";
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (value.empty() || !value_names.keeps_values_of(name))
        return "nothing";
    return "name '" + std::string(name) + "' value '" + std::string(value) + "'";
}

struct Row {
    const char* name;
    std::string line;
};

std::ostream& operator<<(std::ostream& os, const Row& row) { return os << row.name; }

const std::string tail(100, 'x');
const std::string blanks = " \t\x01 " + std::string(96, ' ');

const Row rows[] = {
    {"item_line", "Name: " + tail},
    {"nul_before_colon", "Na\0me: "s + tail},
    {"nul_first", "\0"s + tail},
    {"no_colon", tail},
    {"separator", "\f" + tail},
    {"separator_with_name", "\fSubject: " + tail},
    {"colon_late", tail + ":1"},
    {"colon_first", ":" + tail},
    {"unknown_name", "Other: " + tail},
    {"blank_value", "Name:" + blanks},
    {"blanks_before_value", "Name:" + blanks + "v"},
    {"blanks_inside_and_after_value", "Name: a" + blanks + "b" + blanks},
    {"blanks_around_and_inside_name", blanks + "Na" + blanks + "me" + blanks + ": v"},
    {"blank_name", blanks + ":" + tail},
};

class Gathered : public ::testing::TestWithParam<Row> {};

TEST_P(Gathered, ReadsTheSameToItsPassAtEveryBufferSize)
{
    const Row& row = GetParam();
    // The next line shows the reader found the end of the cut one.
    const std::string input = row.line + "\r\nnext: 1\r\n";
    for (const std::size_t buffer_size : {1, 2, 3, 5, 16, 64}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer_size));
        using Lines = std::vector<std::string>;
        EXPECT_EQ(read_lines(input, Gathering::whole_line, buffer_size), (Lines{row.line, "next: 1"}));
        for (const Gathering pass : {Gathering::through_item_colon, Gathering::item_line_or_separator}) {
            const Lines lines = read_lines(input, pass, buffer_size);
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(as_read(lines[0], pass), as_read(row.line, pass));
            EXPECT_EQ(as_read(lines[1], pass), as_read("next: 1", pass));
            EXPECT_EQ(lines[0].front(), row.line.front()); // tells a separator line
        }
    }
    // A line inside one buffer fill is handed out whole whatever the gathering.
    EXPECT_EQ(read_lines(input, Gathering::item_line_or_separator, 4096).front(), row.line);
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

// Lines of 64 KiB that give their pass little or nothing, read 16 bytes at a
// time: the room the reader gathered the line in stays near the buffer's
// size, and the line reads as it should.
struct Streamed {
    const char* name;
    Gathering pass;
    std::string line;
};

std::ostream& operator<<(std::ostream& os, const Streamed& row) { return os << row.name; }

const std::string long_text(std::size_t{64} << 10, 'x');
const std::string long_blanks(std::size_t{64} << 10, ' ');

const Streamed streamed[] = {
    {"no_colon_pass_1", Gathering::through_item_colon, long_text},
    {"no_colon_pass_2", Gathering::item_line_or_separator, long_text},
    {"nul_before_colon", Gathering::through_item_colon, "\0"s + long_text + ":"},
    {"value_in_pass_1", Gathering::through_item_colon, "Name: " + long_text},
    {"separator_tail", Gathering::item_line_or_separator, "\f" + long_text},
    {"separator_value", Gathering::item_line_or_separator, "\fSubject: " + long_text},
    {"blank_value", Gathering::item_line_or_separator, "Name:" + long_blanks},
    {"blanks_before_short_value", Gathering::item_line_or_separator, "Name:" + long_blanks + "v"},
    {"blanks_after_short_value", Gathering::item_line_or_separator, "Name: v" + long_blanks},
    {"blanks_before_name", Gathering::item_line_or_separator, long_blanks + "Name: v"},
    {"unknown_name", Gathering::item_line_or_separator, "Other: " + long_text},
};

class StreamedPast : public ::testing::TestWithParam<Streamed> {};

TEST_P(StreamedPast, CostsTheBufferNotTheLine)
{
    const Streamed& row = GetParam();
    constexpr std::size_t buffer_size = 16;
    MemorySource source(row.line);
    LineReader reader(source, buffer_size);
    reader.set_gathering(row.pass, &value_names);
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(as_read(line, row.pass), as_read(row.line, row.pass));
    const ByteBuffer room = reader.take_room_of(line);
    ASSERT_NE(room.data(), nullptr); // the line was gathered, not handed out of a fill
    EXPECT_LE(room.capacity(), 8 * buffer_size);
}

INSTANTIATE_TEST_SUITE_P(Lines, StreamedPast, ::testing::ValuesIn(streamed),
                         [](const auto& test) { return std::string(test.param.name); });

// An input cut short after its bytes were read once (another program
// truncated it): what is read again ends early, and the reader goes on.
class CutAfterFirstRead final : public ByteSource {
public:
    explicit CutAfterFirstRead(std::string_view bytes) : source_(bytes) {}
    std::size_t read(char* buffer, std::size_t capacity) override { return source_.read(buffer, capacity); }
    void rewind() override { source_.rewind(); }
    std::size_t read_again(std::uint64_t, char*, std::size_t) override { return 0; }

private:
    MemorySource source_;
};

TEST(LineReader, BytesGoneWhenReadAgainEndTheGatheredPart)
{
    const std::string long_name(100, 'n');
    const std::string input = long_name + ": v\r\nnext: 1\r\n";
    CutAfterFirstRead source(input);
    LineReader reader(source, 4);
    reader.set_gathering(Gathering::through_item_colon);
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "nnnn:"); // the first fill's bytes, held: the rest was to be read again
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "next:");
    EXPECT_FALSE(reader.next(line));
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
