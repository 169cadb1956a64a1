// The two passes from memory to memory: exact output bytes and what the user
// is shown, for every buffer size down to one byte.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "conversion.h"
#include "memory_stream.h"
#include "messages.h"
#include "recording_ui.h"
#include "u_sub1.h"

namespace tomrel32 {
namespace {

using testing::FailingSink;
using testing::FailingSource;
using testing::MemorySink;
using testing::MemorySource;
using testing::RecordingUi;
using Events = std::vector<std::string>;
using namespace std::string_literals;

const std::string done = "inform " + std::string(msg::finished);
const std::string no_data = "inform " + std::string(msg::no_data);
const std::string limit_question = "confirm " + std::string(msg::item_limit);

Events completed(int count) { return {"count " + std::to_string(count), done}; }
const Events no_data_events{no_data, "hidden"};

struct Case {
    const char* name;
    std::string input;
    std::string output;
    Events events;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

const Case cases[] = {
    {"empty_input", "", "", no_data_events},
    {"no_colon_anywhere", "hello\r\n\f\r\nworld\r\n", "", no_data_events},
    {"items_without_separator", "A: 1\r\nB: 2\r\n", "\"A\",\"B\"\r\n", completed(0)},
    {"two_documents", "A: 1\r\nB: x\r\n\f\r\nB: y\r\n\f\r\n",
     "\"A\",\"B\"\r\n1,\"x\"\r\n,\"y\"\r\n", completed(2)},
    {"separator_first_and_doubled", "\f\r\nA: 1\r\n\f\r\n\f\r\n",
     "\"A\"\r\n\r\n1\r\n\r\n", completed(3)},
    {"items_after_last_separator_dropped", "A: 1\r\n\f\r\nA: 2\r\n", "\"A\"\r\n1\r\n", completed(1)},
    {"name_without_value_keeps_column", "A:\r\nB:   \r\nC: 3\r\n\f\r\n",
     "\"A\",\"B\",\"C\"\r\n,,3\r\n", completed(1)},
    {"empty_name", ":v\r\n\f\r\n", "\"\"\r\n\"v\"\r\n", completed(1)},
    {"trimmed_name_later_value_wins", " A :1\r\nA:2\r\n\f\r\n", "\"A\"\r\n2\r\n", completed(1)},
    {"empty_value_does_not_clear", "A: 1\r\nA:\r\n\f\r\n", "\"A\"\r\n1\r\n", completed(1)},
    {"names_are_case_sensitive", "a: 1\r\nA: 2\r\n\f\r\n", "\"a\",\"A\"\r\n1,2\r\n", completed(1)},
    {"later_colons_belong_to_value", "Time: 10:30\r\n\f\r\n", "\"Time\"\r\n\"10:30\"\r\n", completed(1)},
    {"quotes_doubled", "Q: say \"hi\" \"\"\r\n\f\r\n", "\"Q\"\r\n\"say \"\"hi\"\" \"\"\"\"\"\r\n",
     completed(1)},
    {"quoted_name_in_header", "a\"b: 1\r\n\f\r\n", "\"a\"\"b\"\r\n1\r\n", completed(1)},
    {"numeric_forms_bare",
     "a: 12\r\nb: -0.5\r\nc: 1e3\r\nd: .\r\ne: 1,200\r\nf: \xef\xbc\x91\xef\xbc\x92\r\ng: 0x10\r\n\f\r\n",
     "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n12,-0.5,1e3,.,\"1,200\",\"\xef\xbc\x91\xef\xbc\x92\",\"0x10\"\r\n",
     completed(1)},
    {"lf_only_is_one_line", "A: 1\nB: 2\n\f\n", "\"A\"\r\n", completed(0)},
    {"lf_only_starting_with_form_feed", "\fA: 1\nB: 2\n", "\"A\"\r\n\r\n", completed(1)},
    {"lone_lf_inside_value_is_quoted", "A: x\ny\r\n\f\r\n", "\"A\"\r\n\"x\ny\"\r\n", completed(1)},
    {"lone_cr_and_cr_cr_lf", "A: 1\rB: 2\r\r\n\f\r", "\"A\",\"B\"\r\n1,2\r\n", completed(1)},
    {"ctrl_z_ends_input", "A: 1\r\n\f\r\nB: 2\x1a\r\n\f\r\nC: 3\r\n\f\r\n",
     "\"A\",\"B\"\r\n1,\r\n", completed(1)},
    {"ctrl_z_first_byte", "\x1a" "A: 1\r\n\f\r\n", "", no_data_events},
    {"utf16_has_nul_before_colon", "A\0:\0 \0" "1\0\r\0\n\0"s, "", no_data_events},
    {"colon_after_nul_not_found", "A\0:1\r\nB:2\r\n\f\r\n"s, "\"B\"\r\n2\r\n", completed(1)},
    {"value_with_nul_is_quoted", "A: 1\0,2\r\n\f\r\n"s,
     "\"A\"\r\n\"1\0,2\"\r\n"s, completed(1)},
    {"separator_line_name_counts_in_pass1_only", "A: 1\r\n\fSubject: x\r\nSubject: y\r\n\f\r\n",
     "\"A\",\"Subject\"\r\n1,\r\n,\"y\"\r\n", completed(2)},
    {"tabs_and_control_bytes_trimmed", "\tA\x01:\t 7 \x1f\r\n\f\r\n", "\"A\"\r\n7\r\n", completed(1)},
    {"full_width_space_kept", "A: \xe3\x80\x80x\r\n\f\r\n", "\"A\"\r\n\"\xe3\x80\x80x\"\r\n", completed(1)},
    {"names_in_changing_order_and_prefixes",
     "A: 1\r\nB: 2\r\nC: 3\r\n\f\r\nB: 4\r\nA: 5\r\n\f\r\nA: 6\r\nC: 7\r\n\f\r\n A : 8\r\nAB: 9\r\nA:: x\r\n\f\r\n",
     "\"A\",\"B\",\"C\",\"AB\"\r\n1,2,3,\r\n5,4,,\r\n6,,7,\r\n\": x\",,,9\r\n", completed(4)},
    {"last_line_without_break", "A: 1\r\n\f", "\"A\"\r\n1\r\n", completed(1)},
    {"names_sharing_their_first_bytes",
     "Date: 1\r\nDateTime: 2\r\nDateX: 3\r\nDa: 4\r\nD: 5\r\n\f\r\nD: 6\r\nDateX: 7\r\nDateTime: 8\r\nDate: 9\r\n"
     "Da: 10\r\n\f\r\n",
     "\"Date\",\"DateTime\",\"DateX\",\"Da\",\"D\"\r\n1,2,3,4,5\r\n9,8,7,10,6\r\n", completed(2)},
    {"long_names_differing_late",
     "LongItemNameNumber1: a\r\nLongItemNameNumber2: b\r\nLongItemNameNumber: c\r\n\f\r\n"
     "LongItemNameNumber2: d\r\nLongItemNameNumber1: e\r\n\f\r\n",
     "\"LongItemNameNumber1\",\"LongItemNameNumber2\",\"LongItemNameNumber\"\r\n\"a\",\"b\",\"c\"\r\n\"e\",\"d\",\r\n",
     completed(2)},
    {"lines_that_begin_like_a_name", "Subject: a\r\nSubjects: b\r\nSubject\r\nSubj\r\n\f\r\nSub",
     "\"Subject\",\"Subjects\"\r\n\"a\",\"b\"\r\n", completed(1)},
};

class Conversion : public ::testing::TestWithParam<Case> {};

TEST_P(Conversion, GivesExactBytesAndOutcomeForEveryBufferSize)
{
    const Case& c = GetParam();
    for (const ConversionBuffers buffers : {ConversionBuffers{}, ConversionBuffers{1, 1}, ConversionBuffers{3, 2}}) {
        SCOPED_TRACE("read buffer " + std::to_string(buffers.read));
        MemorySource input(c.input);
        MemorySink output;
        RecordingUi ui;
        convert_view_text(input, output, ui, buffers);
        EXPECT_EQ(output.bytes, c.output);
        EXPECT_EQ(ui.events, c.events);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Conversion, ::testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

std::string distinct_names(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text.append("N").append(std::to_string(i)).append(": ").append(std::to_string(i)).append("\r\n");
    return text;
}

std::string expected_header(int count)
{
    std::string header;
    for (int i = 0; i < count; ++i)
        header.append(i ? ",\"N" : "\"N").append(std::to_string(i)).append("\"");
    return header + "\r\n";
}

struct Outcome {
    std::string output;
    Events events;
};

// Converts input from memory, answering the questions with answers.
Outcome convert(const std::string& input, std::deque<bool> answers = {})
{
    MemorySource source(input);
    MemorySink output;
    RecordingUi ui;
    ui.answers = std::move(answers);
    convert_view_text(source, output, ui);
    return {output.bytes, ui.events};
}

TEST(ItemLimit, TwoHundredFiftySixNamesAskNothing)
{
    const Outcome run = convert(distinct_names(256) + "\f\r\n");
    EXPECT_EQ(run.events, completed(1));
    EXPECT_EQ(run.output.substr(0, run.output.find("\r\n") + 2), expected_header(256));
}

TEST(ItemLimit, OkKeepsTheFirst256AndIgnoresTheRest)
{
    // The lines of N256 and N257 give no field, even where N256 comes again.
    const Outcome run = convert(distinct_names(258) + "N256: again\r\n\f\r\n", {true});
    EXPECT_EQ(run.events, (Events{limit_question, "count 1", done}));
    std::string record;
    for (int i = 0; i < 256; ++i)
        record.append(i ? "," : "").append(std::to_string(i));
    EXPECT_EQ(run.output, expected_header(256) + record + "\r\n");
}

TEST(ItemLimit, CancelEndsWithEmptyOutputAndNothingMoreShown)
{
    const Outcome run = convert(distinct_names(257) + "\f\r\n");
    EXPECT_EQ(run.events, Events{limit_question});
    EXPECT_EQ(run.output, "");
}

TEST(RecordCount, IsSetBeforePassTwoAndKeptAfterTheRun)
{
    g_kensu = 99;
    convert("A: 1\r\n\f\r\n\f\r\n");
    EXPECT_EQ(g_kensu, 2);
}

TEST(InputFailure, StopsEitherPassWithTheReadErrorAndTellsNothing)
{
    const std::string input = "A: 1\r\n\f\r\nB: x\r\n\f\r\n";
    for (const std::size_t limit : {std::size_t{5}, input.size() + 5}) {
        SCOPED_TRACE(limit);
        FailingSource source(input, limit);
        MemorySink output;
        RecordingUi ui;
        try {
            convert_view_text(source, output, ui, {4, 4});
            ADD_FAILURE() << "no error raised";
        } catch (const FileError& e) {
            EXPECT_EQ(e.number(), 30);
        }
        EXPECT_TRUE(ui.events.empty());
    }
}

TEST(OutputFailure, StopsTheRunWithTheSinksErrorAndTellsNothing)
{
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += "A: value " + std::to_string(i) + "\r\n\f\r\n";
    MemorySource source(input);
    FailingSink output(4000);
    RecordingUi ui;
    try {
        convert_view_text(source, output, ui, {64, 64});
        FAIL() << "no error raised";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), 101);
    }
    EXPECT_TRUE(ui.events.empty());
    EXPECT_LE(output.bytes.size(), 4000u);
}

} // namespace
} // namespace tomrel32
