// A document's values: large ones kept in room of their own (made in place
// in the line they came in, or copied), values given again many times,
// numbers that hold the field separator, and the short-value path against
// the general rule of which values are bare.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "conversion.h"
#include "csv_fields.h"
#include "csv_writer.h"
#include "document_values.h"
#include "memory_stream.h"
#include "recording_ui.h"

namespace tomrel32 {
namespace {

using testing::MemorySink;
using testing::MemorySource;
using testing::quoted_field;
using testing::RecordingUi;

constexpr std::size_t large = DocumentValues::own_room_size;

std::string convert(const std::string& input, ConversionBuffers buffers)
{
    MemorySource source(input);
    MemorySink sink;
    RecordingUi ui;
    convert_view_text(source, sink, ui, buffers);
    return sink.bytes;
}

// Read buffers that gather a large value's line (tiny and default) and one
// that holds it whole, so it is copied; and chunks of a document or so on
// three workers, so a large value's field is handed on while chunks before
// it are still being written.
const ConversionBuffers buffer_sizes[] = {{}, {5, 3}, {4 * large, 1 << 16}, {1 << 16, 1 << 10, {64, 3}}};

struct LargeValue {
    const char* name;
    std::string value;    // as the line gives it, before trimming
    std::string written;  // its field in the record
};

std::ostream& operator<<(std::ostream& os, const LargeValue& row) { return os << row.name; }

const std::string text(large + 7, 'x');
const std::string zeros(large, '0');
// '"' first, last and in the middle.
std::string with_quotes()
{
    std::string value(large + 4, 'q');
    value.front() = value.back() = value[large / 2] = value[large / 2 + 1] = '"';
    return value;
}
const std::string quotes = with_quotes();

const LargeValue large_values[] = {
    {"number_bare", zeros, zeros},
    {"text_quoted", text, quoted_field(text)},
    {"quotes_doubled_at_start_middle_and_end", quotes, quoted_field(quotes)},
    {"trimmed_at_both_ends", " \t\x01" + text + "\x1f  ", quoted_field(text)},
    {"nul_inside_quoted", text + std::string(1, '\0') + "1", quoted_field(text + std::string(1, '\0') + "1")},
};

class LargeValues : public ::testing::TestWithParam<LargeValue> {};

TEST_P(LargeValues, AreWrittenInTheirFormAloneAndWhenGivenAgain)
{
    const LargeValue& row = GetParam();
    const std::string alone = "A: " + row.value + "\r\nB: 1\r\n\f\r\n";
    const std::string replacing_large = "A: " + text + "\r\nA: " + row.value + "\r\n\f\r\n";
    const std::string replaced_by_small = "A: " + row.value + "\r\nA: 2\r\n\fB: 3\r\nA:" + row.value + "\r\n\f\r\n";
    for (const ConversionBuffers buffers : buffer_sizes) {
        SCOPED_TRACE("read buffer " + std::to_string(buffers.read));
        EXPECT_EQ(convert(alone, buffers), "\"A\",\"B\"\r\n" + row.written + ",1\r\n");
        EXPECT_EQ(convert(replacing_large, buffers), "\"A\"\r\n" + row.written + "\r\n");
        EXPECT_EQ(convert(replaced_by_small, buffers), "\"A\",\"B\"\r\n2,\r\n" + row.written + ",\r\n");
    }
}

// Many documents with a large value each, in chunks side by side: every
// field reaches the output whole and in input order.
TEST_P(LargeValues, ComeOutInOrderFromChunksSideBySide)
{
    const LargeValue& row = GetParam();
    std::string input;
    std::string expected = "\"A\",\"B\"\r\n";
    for (int i = 0; i < 8; ++i) {
        input += "A: " + row.value + "\r\nB: " + std::to_string(i) + "\r\n\f\r\n";
        expected += row.written + "," + std::to_string(i) + "\r\n";
    }
    for (const unsigned workers : {2u, 3u})
        EXPECT_EQ(convert(input, {1 << 16, 1 << 10, {large / 2, workers}}), expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, LargeValues, ::testing::ValuesIn(large_values),
                         [](const auto& test) { return std::string(test.param.name); });

// Enough values given again without a separator line that the room of the
// replaced ones is reclaimed several times; the last of each wins.
TEST(DocumentValues, ValuesGivenAgainManyTimesKeepTheLastOne)
{
    std::string input;
    for (int i = 0; i < 600000; ++i)
        input += "A: " + std::to_string(i) + "\r\nB: text " + std::to_string(i) + "\r\n";
    input += "C: 7\r\n\f\r\nB: z\r\n\f\r\n";
    for (const ConversionBuffers buffers : {ConversionBuffers{}, ConversionBuffers{7, 5}})
        EXPECT_EQ(convert(input, buffers), "\"A\",\"B\",\"C\"\r\n599999,\"text 599999\",7\r\n,\"z\",\r\n");
}

// The record of one item given value; the bytes after the value, which the
// padding rule lets the search read, are padding.
std::string record_of(std::string_view decimal_separator, std::string_view value, char padding = '\0')
{
    MemorySink sink;
    CsvWriter csv(sink);
    DocumentValues values(1, decimal_separator);
    const std::string padded = std::string(value) + std::string(line_padding, padding);
    values.store(0, std::string_view(padded.data(), value.size()));
    values.write_record(csv);
    csv.flush();
    return sink.bytes;
}

// Where the decimal separator is a comma, a number may hold one; bare, it
// would split the record.
TEST(DocumentValues, NumbersHoldingTheFieldSeparatorAreQuoted)
{
    struct Row {
        std::string_view separator, value, record;
    };
    const Row rows[] = {
        {",", "3,5", "\"3,5\"\r\n"},  {",", "1,200", "\"1,200\"\r\n"}, {",", "12", "12\r\n"},
        {",", "3.5", "\"3.5\"\r\n"},  {".", "3.5", "3.5\r\n"},         {".", "1,200", "\"1,200\"\r\n"},
        {",", ",", "\",\"\r\n"},      {",", "-,5e3", "\"-,5e3\"\r\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(record_of(row.separator, row.value), row.record)
            << "separator " << row.separator << ", value " << row.value;
}

// A value up to DocumentValues::short_value_size bytes is decided from one
// block of its bytes, a longer one by the general path: the byte that
// decides sits at the 31st, 32nd and 33rd byte, and the padding after the
// value holds bytes that would decide otherwise if they were read.
TEST(DocumentValues, FormsAtTheEdgeOfTheShortValueBlock)
{
    struct Row {
        const char* name;
        std::string value;
        std::string field;
    };
    const std::string digits30(30, '4');
    const std::string digits31(31, '4');
    const std::string digits32(32, '4');
    const Row rows[] = {
        {"digits_to_the_32nd_byte", digits32, digits32},
        {"digits_to_the_33rd_byte", digits32 + "4", digits32 + "4"},
        {"letter_at_the_31st_byte", digits30 + "x", quoted_field(digits30 + "x")},
        {"letter_at_the_32nd_byte", digits31 + "x", quoted_field(digits31 + "x")},
        {"letter_at_the_33rd_byte", digits32 + "x", quoted_field(digits32 + "x")},
        {"fraction_to_the_32nd_byte", "-" + digits30 + ".", "-" + digits30 + "."},
        {"exponent_to_the_32nd_byte", std::string(28, '4') + "e-12", std::string(28, '4') + "e-12"},
        {"empty_exponent_at_the_32nd_byte", digits31 + "E", digits31 + "E"},
        {"exponent_left_over_at_the_32nd_byte", std::string(26, '4') + "e+5000",
         quoted_field(std::string(26, '4') + "e+5000")},
        {"quote_at_the_32nd_byte", digits31 + "\"", quoted_field(digits31 + "\"")},
        {"quote_at_the_33rd_byte", digits32 + "\"", quoted_field(digits32 + "\"")},
        {"nul_at_the_32nd_byte", digits31 + std::string(1, '\0'), quoted_field(digits31 + std::string(1, '\0'))},
        {"nul_at_the_33rd_byte", digits32 + std::string(1, '\0'), quoted_field(digits32 + std::string(1, '\0'))},
        {"quotes_first_last_and_at_the_32nd_and_33rd_bytes", "\"" + std::string(30, 'q') + "\"\"" + "qq\"",
         quoted_field("\"" + std::string(30, 'q') + "\"\"" + "qq\"")},
        {"lone_quote", "\"", "\"\"\"\""},
        {"single_digit", "7", "7"},
        {"lone_sign", "-", "\"-\""},
        {"date", "2008/04/10 22:15:17", "\"2008/04/10 22:15:17\""},
        {"second_point_left_to_the_full_test", "1.2.3", "\"1.2.3\""},
    };
    for (const Row& row : rows)
        for (const char padding : {'\0', '"', 'x', '5'})
            EXPECT_EQ(record_of(".", row.value, padding), row.field + "\r\n")
                << row.name << ", padding byte " << static_cast<int>(padding);
}

// The short-value path decides a value's form itself. Over values built from
// a number's parts and the bytes that break it, alone and behind digits
// that bring them to the 31st, 32nd and 33rd byte, with the padding after
// them holding bytes that would decide otherwise, it writes every value in
// the form the general rule (ValueForms::form_of) gives.
TEST(DocumentValues, ShortValuesTakeTheFormOfTheGeneralRule)
{
    using namespace std::string_literals;
    const std::string starts[] = {"", "+", "-", "x", ",", "\"", "\xD9\xAB"};
    const std::string mantissas[] = {"0",     "12", ".", "1.",     ".5",         "3.25",       "1.2.3",
                                     "1,200", ",",  "x", "1\0"s "2", "\xD9\xAB" "5", "3\xD9\xAB" "5", "1\"2"};
    const std::string exponents[] = {"", "e", "E-7", "e999", "e5000", "e+-5"};
    const std::string tails[] = {"", "\"", "x", "7", ","};
    for (const std::string separator : {".", ",", "\xD9\xAB", ""}) {
        const ValueForms forms(separator);
        DocumentValues values(1, separator);
        MemorySink sink;
        CsvWriter csv(sink, 256);
        for (const std::string& start : starts)
            for (const std::string& mantissa : mantissas)
                for (const std::string& exponent : exponents)
                    for (const std::string& tail : tails) {
                        const std::string parts = start + mantissa + exponent + tail;
                        for (const std::size_t size : {parts.size(), std::size_t{31}, std::size_t{32}, std::size_t{33}}) {
                            if (size < parts.size())
                                continue;
                            const std::string value = std::string(size - parts.size(), '7') + parts;
                            for (const char padding : {'\0', '5', 'e'}) {
                                const std::string padded = value + std::string(line_padding, padding);
                                const std::string_view view(padded.data(), value.size());
                                const std::string field = forms.form_of(view).quoted ? quoted_field(value) : value;
                                sink.bytes.clear();
                                values.store(0, view);
                                values.write_record(csv);
                                csv.flush();
                                ASSERT_EQ(sink.bytes, field + "\r\n")
                                    << "value \"" << value << "\", separator \"" << separator << "\", padding "
                                    << static_cast<int>(padding);
                            }
                        }
                    }
    }
}

// Short values find the arena's block full at every byte near its end and
// go on in a new one.
TEST(DocumentValues, ShortValuesAfterTheArenaBlockFills)
{
    for (std::size_t size = ValueArena::first_block_size - 80; size < ValueArena::first_block_size; ++size) {
        MemorySink sink;
        CsvWriter csv(sink);
        DocumentValues values(3, ".");
        const std::string filler = std::string(size, 'f') + std::string(line_padding, '\0');
        const std::string number = "-12.5" + std::string(line_padding, '\0');
        const std::string word = "abc" + std::string(line_padding, '\0');
        values.store(0, std::string_view(filler.data(), size));
        values.store(1, std::string_view(number.data(), 5));
        values.store(2, std::string_view(word.data(), 3));
        values.write_record(csv);
        csv.flush();
        ASSERT_EQ(sink.bytes, quoted_field(std::string(size, 'f')) + ",-12.5,\"abc\"\r\n") << "filler of " << size;
    }
}

} // namespace
} // namespace tomrel32
