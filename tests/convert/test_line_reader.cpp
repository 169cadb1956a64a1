// The line rules at every buffer size: where lines end, that a line inside
// one fill comes whole and one that spans fills comes in pieces that say
// where it begins and ends, and where the input ended.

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

struct ReadLine {
    std::string text;
    std::uint64_t offset; // of its first byte
    bool operator==(const ReadLine&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ReadLine& line)
{
    return os << ::testing::PrintToString(line.text) << " at " << line.offset;
}

// The lines as their pieces join up; fails where the pieces' flags do not
// begin and end each line once.
std::vector<ReadLine> read_lines(const std::string& input, std::size_t buffer_size, LineEnds ends = LineEnds::cr)
{
    MemorySource source(input);
    LineReader reader(source, buffer_size, ends);
    std::vector<ReadLine> lines;
    bool in_line = false;
    LineBytes piece;
    while (reader.next(piece)) {
        EXPECT_EQ(piece.first, !in_line);
        if (piece.first)
            lines.push_back({"", reader.offset_of(piece.bytes.data())});
        lines.back().text.append(piece.bytes);
        EXPECT_TRUE(piece.last || !piece.bytes.empty()); // only a last piece is empty
        in_line = !piece.last;
    }
    EXPECT_FALSE(in_line);
    return lines;
}

struct Row {
    const char* name;
    std::string input;
    std::vector<ReadLine> lines;
};

std::ostream& operator<<(std::ostream& os, const Row& row) { return os << row.name; }

const std::string tail(100, 'x');

const Row rows[] = {
    {"empty", "", {}},
    {"cr_lf", "A: 1\r\nB: 2\r\n", {{"A: 1", 0}, {"B: 2", 6}}},
    {"cr_alone", "A\rB\r", {{"A", 0}, {"B", 2}}},
    {"lone_lf_stays_in_the_line", "A\nB\r\nC", {{"A\nB", 0}, {"C", 5}}},
    {"last_line_without_break", "A\r\nlast", {{"A", 0}, {"last", 3}}},
    {"empty_lines", "\r\r\n\r", {{"", 0}, {"", 1}, {"", 3}}},
    {"cr_cr_lf", "A\r\r\nB", {{"A", 0}, {"", 2}, {"B", 4}}},
    {"ctrl_z_ends_the_input", "A: 1\r\nB\x1a: 2\r\nC: 3\r\n", {{"A: 1", 0}, {"B", 6}}},
    {"ctrl_z_first", "\x1aZ\r\n", {}},
    {"long_line", "N: " + tail + "\r\n\f\r\n", {{"N: " + tail, 0}, {"\f", 105}}},
    {"nul_bytes_stay", "A\0:\0\r\n"s, {{"A\0:\0"s, 0}}},
};

class LineRules : public ::testing::TestWithParam<Row> {};

TEST_P(LineRules, SameLinesAtEveryBufferSize)
{
    const Row& row = GetParam();
    for (const std::size_t buffer_size : {1, 2, 3, 5, 16, 64, 4096}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer_size));
        EXPECT_EQ(read_lines(row.input, buffer_size), row.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineRules, ::testing::ValuesIn(rows),
                         [](const auto& test) { return std::string(test.param.name); });

// With a lone LF a line end too: the same rules otherwise, and an LF right
// after a CR still part of its break, wherever the fills part them.
const Row lf_rows[] = {
    {"lone_lf", "A: 1\nB: 2\n", {{"A: 1", 0}, {"B: 2", 5}}},
    {"lf_then_cr_lf", "A\nB\r\nC", {{"A", 0}, {"B", 2}, {"C", 5}}},
    {"empty_lines_between_lfs", "A\n\n\nB", {{"A", 0}, {"", 2}, {"", 3}, {"B", 4}}},
    {"cr_lf_lf", "A\r\n\nB", {{"A", 0}, {"", 3}, {"B", 4}}},
    {"lf_cr", "A\n\rB", {{"A", 0}, {"", 2}, {"B", 3}}},
    {"cr_lf_at_a_block_edge", std::string(63, 'x') + "\r\nB\n",
     {{std::string(63, 'x'), 0}, {"B", 65}}},
    {"ctrl_z_after_cr", "A\r\x1a\nB", {{"A", 0}}},
    {"separator_line_after_lf", "A: 1\n\f\nB", {{"A: 1", 0}, {"\f", 5}, {"B", 7}}},
};

class LfLineRules : public ::testing::TestWithParam<Row> {};

TEST_P(LfLineRules, SameLinesAtEveryBufferSize)
{
    const Row& row = GetParam();
    for (const std::size_t buffer_size : {1, 2, 3, 5, 16, 64, 4096}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer_size));
        EXPECT_EQ(read_lines(row.input, buffer_size, LineEnds::cr_or_lf), row.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(LfLines, LfLineRules, ::testing::ValuesIn(lf_rows),
                         [](const auto& test) { return std::string(test.param.name); });

// An LF and no line end: an export whose line ends lost their CR, whichever
// fill shows the LF, and only while no fill has shown a CR.
TEST(LineReader, TellsAnLfWithoutLineEnd)
{
    const struct {
        std::string input;
        LineEnds ends;
        bool told;
    } inputs[] = {
        {"A: 1\nB: 2\n", LineEnds::cr, true},
        {"xxxxxxx\n", LineEnds::cr, true},
        {"A: 1\nB\r\n", LineEnds::cr, false},
        {"A\r\nB\nC", LineEnds::cr, false},
        {"A: 1", LineEnds::cr, false},
        {"", LineEnds::cr, false},
        {"A: 1\nB\n", LineEnds::cr_or_lf, false},
    };
    for (const auto& row : inputs) {
        for (const std::size_t buffer_size : {1, 3, 4096}) {
            SCOPED_TRACE(::testing::PrintToString(row.input) + ", buffer " + std::to_string(buffer_size));
            MemorySource source(row.input);
            LineReader reader(source, buffer_size, row.ends);
            LineBytes piece;
            while (reader.next(piece)) {
            }
            EXPECT_EQ(reader.lf_without_line_end(), row.told);
            reader.restart();
            EXPECT_FALSE(reader.lf_without_line_end());
        }
    }
}

// A line inside one fill is handed out whole, straight from the buffer.
TEST(LineReader, LineInsideOneFillComesWhole)
{
    const std::string input = "A: 1\r\n" + tail + "\r\n";
    MemorySource source(input);
    LineReader reader(source, 4096);
    LineBytes piece;
    for (const std::string line : {"A: 1", tail.c_str()}) {
        ASSERT_TRUE(reader.next(piece));
        EXPECT_TRUE(piece.whole());
        EXPECT_EQ(piece.bytes, line);
    }
    EXPECT_FALSE(reader.next(piece));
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
            LineBytes piece;
            while (reader.next(piece)) {
            }
            EXPECT_EQ(reader.end_offset(), end);
        }
    }
}

} // namespace
} // namespace tomrel32
