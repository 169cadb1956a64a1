// What a line gives its pass, read whole or fed a fill at a time, against a
// model of the format's rules written here from scratch; and no more memory
// for a line than what it gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "item_line_scanner.h"
#include "memory_stream.h"

namespace tomrel32 {
namespace {

using testing::MemorySource;
using namespace std::string_literals;

struct Reading {
    const char* name;
    ItemRule rule;
    ValueReading values;
};

const Reading readings[] = {
    {"names", ItemRule::format, ValueReading::none},
    {"values", ItemRule::format, ValueReading::trimmed},
    {"field_names", ItemRule::field_names, ValueReading::none},
    {"joined", ItemRule::field_names, ValueReading::joined},
};

std::string trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return std::string(text);
}

std::string shown(std::string_view text) { return ::testing::PrintToString(std::string(text)); }

// The names the pass knows; "Other" is not among them. Under the
// wrapped-lines rule the names search takes field names only.
ItemTable known_names(ItemRule rule)
{
    ItemTable table;
    for (const char* name : {"Name", "Subject", "next", "n"})
        table.add(name);
    if (rule == ItemRule::format) {
        table.add("");
        table.add("Na \t\x01 me");
    }
    return table;
}

// What the rules make of a whole line, as the scanner reports it.
std::string model(const std::string& line, const Reading& reading, const ItemTable& table)
{
    const bool separator = !line.empty() && line.front() == '\f';
    const std::string before_nul = line.substr(0, line.find('\0'));
    const std::size_t colon = before_nul.find(':');
    const std::string name = colon == std::string::npos ? "" : trimmed(line.substr(0, colon));
    const bool field_name = !name.empty() && name.find_first_of(" \t") == std::string::npos;
    const bool named = colon != std::string::npos && (reading.rule == ItemRule::format || field_name);
    const std::size_t slot = named ? table.find(name) : ItemTable::not_found;
    std::string read = separator ? "separator" : named ? "item" : "other";
    if (named)
        read += " name " + shown(name) + " slot " + std::to_string(static_cast<long long>(slot));
    if (separator)
        return read;
    if (named && reading.values == ValueReading::trimmed && slot != ItemTable::not_found)
        read += " value " + shown(trimmed(line.substr(colon + 1)));
    if (named && reading.values == ValueReading::joined)
        read += " value " + shown(line.substr(colon + 1));
    if (!named && reading.values == ValueReading::trimmed && !trimmed(before_nul).empty())
        read += " held text";
    if (!named && reading.values == ValueReading::joined)
        read += " line " + shown(line);
    return read;
}

std::string as_reported(const ItemLine& line, const Reading& reading)
{
    std::string read = line.kind == LineKind::separator ? "separator" : line.kind == LineKind::item ? "item" : "other";
    if (line.has_name)
        read += " name " + shown(line.name) + " slot " + std::to_string(static_cast<long long>(line.slot));
    if (line.kind == LineKind::separator)
        return read;
    if (line.kind == LineKind::item && reading.values != ValueReading::none &&
        (reading.values == ValueReading::joined || line.slot != ItemTable::not_found))
        read += " value " + shown(line.value);
    if (line.held_text)
        read += " held text";
    if (line.kind == LineKind::other && reading.values == ValueReading::joined)
        read += " line " + shown(line.value);
    return read;
}

// The scanner's next line, read as the row's reading asks.
bool next_line(ItemLineScanner& scanner, ValueReading values, ItemLine& line)
{
    switch (values) {
    case ValueReading::none: return scanner.next<ValueReading::none>(line);
    case ValueReading::trimmed: return scanner.next<ValueReading::trimmed>(line);
    case ValueReading::joined: return scanner.next<ValueReading::joined>(line);
    }
    return false;
}

// Every line of the input as reported, read buffer_size bytes at a time.
std::vector<std::string> scan_all(const std::string& input, const Reading& reading, std::size_t buffer_size)
{
    const ItemTable table = known_names(reading.rule);
    MemorySource source(input);
    LineReader lines(source, buffer_size);
    ItemLineScanner scanner(lines, reading.rule, table);
    std::vector<std::string> reported;
    ItemLine line;
    while (next_line(scanner, reading.values, line))
        reported.push_back(as_reported(line, reading));
    return reported;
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
    {"blanks_only", blanks},
    {"separator", "\f" + tail},
    {"separator_with_name", "\fSubject: " + tail},
    {"separator_with_nul_before_colon", "\fSubject\0: "s + tail},
    {"colon_late", tail + ":1"},
    {"colon_first", ":" + tail},
    {"colon_after_value_colon", "Name: a:b:" + tail},
    {"unknown_name", "Other: " + tail},
    {"name_with_space", "Other name: " + tail},
    {"blank_value", "Name:" + blanks},
    {"blanks_before_value", "Name:" + blanks + "v"},
    {"blanks_inside_and_after_value", "Name: a" + blanks + "b" + blanks},
    {"blanks_around_and_inside_name", blanks + "Na \t\x01 me" + blanks + ": v"},
    {"blank_name", blanks + ":" + tail},
    {"lone_lf_inside", "Name: a\nb" + tail},
};

class Scanned : public ::testing::TestWithParam<Row> {};

TEST_P(Scanned, GivesWhatTheRulesSayAtEveryBufferSize)
{
    const Row& row = GetParam();
    // The next line shows the scanner found the end of the fed one.
    const std::string input = row.line + "\r\nnext: 1\r\n";
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.name);
        const ItemTable table = known_names(reading.rule);
        const std::vector<std::string> expected{model(row.line, reading, table), model("next: 1", reading, table)};
        for (const std::size_t buffer_size : {1, 2, 3, 5, 16, 64, 4096}) {
            SCOPED_TRACE("buffer " + std::to_string(buffer_size));
            EXPECT_EQ(scan_all(input, reading, buffer_size), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, Scanned, ::testing::ValuesIn(rows),
                         [](const auto& test) { return std::string(test.param.name); });

// Every line of up to five bytes from the bytes the rules turn on, at every
// fill edge: a rule that the pieces read differently from the whole line
// (a ':' after a NUL taken for the item's, a trimmed byte kept where a fill
// ends) shows here.
TEST(ItemLineScanner, EveryShortLineAtEveryFillEdge)
{
    const std::string alphabet = ":\0 \f\tn"s;
    std::vector<std::string> lines{""};
    for (std::size_t length = 1, begin = 0; length <= 5; ++length) {
        const std::size_t end = lines.size();
        for (std::size_t i = begin; i < end; ++i)
            for (const char byte : alphabet)
                lines.push_back(lines[i] + byte);
        begin = end;
    }
    for (const Reading& reading : readings) {
        const ItemTable table = known_names(reading.rule);
        std::string input;
        std::vector<std::string> expected;
        for (const std::string& line : lines) {
            input += line + "\r\n";
            expected.push_back(model(line, reading, table));
        }
        for (const std::size_t buffer_size : {1, 2, 3, 4, 5, 7}) {
            const std::vector<std::string> reported = scan_all(input, reading, buffer_size);
            ASSERT_EQ(reported.size(), expected.size());
            for (std::size_t i = 0; i < lines.size(); ++i)
                ASSERT_EQ(reported[i], expected[i])
                    << reading.name << ", buffer " << buffer_size << ", line " << shown(lines[i]);
        }
    }
}

// Lines of 64 KiB that give their pass little or nothing, read 16 bytes at a
// time: what the scanner holds of them stays near the buffer's size, and
// the line reads as it should.
struct Streamed {
    const char* name;
    ValueReading values;
    std::string line;
};

std::ostream& operator<<(std::ostream& os, const Streamed& row) { return os << row.name; }

const std::string long_text(std::size_t{64} << 10, 'x');
const std::string long_blanks(std::size_t{64} << 10, ' ');

const Streamed streamed[] = {
    {"no_colon_pass_1", ValueReading::none, long_text},
    {"no_colon_pass_2", ValueReading::trimmed, long_text},
    {"nul_before_colon", ValueReading::none, "\0"s + long_text + ":"},
    {"value_in_pass_1", ValueReading::none, "Name: " + long_text},
    {"separator_tail", ValueReading::trimmed, "\f" + long_text},
    {"separator_value", ValueReading::trimmed, "\fSubject: " + long_text},
    {"blank_value", ValueReading::trimmed, "Name:" + long_blanks},
    {"blanks_before_short_value", ValueReading::trimmed, "Name:" + long_blanks + "v"},
    {"blanks_after_short_value", ValueReading::trimmed, "Name: v" + long_blanks},
    {"blanks_before_name", ValueReading::trimmed, long_blanks + "Name: v"},
    {"unknown_name", ValueReading::trimmed, "Other: " + long_text},
};

class StreamedPast : public ::testing::TestWithParam<Streamed> {};

TEST_P(StreamedPast, CostsTheBufferNotTheLine)
{
    const Streamed& row = GetParam();
    constexpr std::size_t buffer_size = 16;
    const ItemTable table = known_names(ItemRule::format);
    const Reading reading{"", ItemRule::format, row.values};
    MemorySource source(row.line);
    LineReader lines(source, buffer_size);
    ItemLineScanner scanner(lines, reading.rule, table);
    ItemLine line;
    ASSERT_TRUE(next_line(scanner, reading.values, line));
    EXPECT_EQ(as_reported(line, reading), model(row.line, reading, table));
    EXPECT_LE(scanner.held_capacity(), 8 * buffer_size);
}

INSTANTIATE_TEST_SUITE_P(Lines, StreamedPast, ::testing::ValuesIn(streamed),
                         [](const auto& test) { return std::string(test.param.name); });

// An input cut short after its bytes were read once (another program
// truncated it): what is read again ends early, and the scanner goes on.
class CutAfterFirstRead final : public ByteSource {
public:
    explicit CutAfterFirstRead(std::string_view bytes) : source_(bytes) {}
    std::size_t read(char* buffer, std::size_t capacity) override { return source_.read(buffer, capacity); }
    void rewind() override { source_.rewind(); }
    std::size_t read_again(std::uint64_t, char*, std::size_t) override { return 0; }

private:
    MemorySource source_;
};

TEST(ItemLineScanner, BytesGoneWhenReadAgainEndTheName)
{
    const std::string long_name(100, 'n');
    const std::string input = long_name + ": v\r\nnext: 1\r\n";
    CutAfterFirstRead source(input);
    LineReader lines(source, 4);
    const ItemTable table = known_names(ItemRule::format);
    ItemLineScanner scanner(lines, ItemRule::format, table);
    ItemLine line;
    ASSERT_TRUE(scanner.next<ValueReading::none>(line));
    EXPECT_EQ(line.name, "nnnn"); // the first fill's bytes, held: the rest was to be read again
    ASSERT_TRUE(scanner.next<ValueReading::none>(line));
    EXPECT_EQ(line.name, "next");
    EXPECT_FALSE(scanner.next<ValueReading::none>(line));
}

TEST(ItemLineScanner, RoomOfALineInPiecesCanBeTakenAndTheScannerGoesOn)
{
    const std::string input = "Name: " + tail + "\r\nSubject: " + tail + "\r\n";
    MemorySource source(input);
    LineReader lines(source, 8);
    const ItemTable table = known_names(ItemRule::format);
    ItemLineScanner scanner(lines, ItemRule::format, table);
    ItemLine line;
    ASSERT_TRUE(scanner.next<ValueReading::trimmed>(line));
    EXPECT_EQ(scanner.take_room_of("elsewhere").data(), nullptr);
    const ByteBuffer taken = scanner.take_room_of(line.value);
    EXPECT_EQ(line.value, tail);
    EXPECT_TRUE(line.value.data() > taken.data() && line.value.data()[-1] == ':'); // room for the opening quote
    ASSERT_TRUE(scanner.next<ValueReading::trimmed>(line));
    EXPECT_EQ(line.value, tail);
    EXPECT_FALSE(scanner.next<ValueReading::trimmed>(line));
}

// A name as long as values that get room of their own keeps the room the
// scanner read it into: the table holds the same bytes, not a copy, and the
// scanner reads on in room of its own. A shorter one is copied.
TEST(ItemLineScanner, TableTakesTheRoomALongNameWasReadInto)
{
    for (const std::size_t size : {ItemName::own_room_size - 1, ItemName::own_room_size}) {
        SCOPED_TRACE(size);
        const std::string name(size, 'n');
        const std::string input = " " + name + " : v\r\n" + name + ": w\r\n";
        MemorySource source(input);
        LineReader lines(source, 4096);
        ItemTable table;
        ItemLineScanner scanner(lines, ItemRule::format, table);
        ItemLine line;
        ASSERT_TRUE(scanner.next<ValueReading::none>(line));
        table.add(line.name, &scanner);
        const bool taken = size >= ItemName::own_room_size;
        EXPECT_EQ(table.name(0).data() == line.name.data(), taken);
        EXPECT_EQ(scanner.held_capacity() == 0, taken);
        ASSERT_TRUE(scanner.next<ValueReading::trimmed>(line));
        EXPECT_EQ(line.slot, 0u);
        EXPECT_EQ(line.value, "w");
        EXPECT_EQ(table.name(0), name);
    }
}

} // namespace
} // namespace tomrel32
