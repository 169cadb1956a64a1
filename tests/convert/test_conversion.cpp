// The two passes from memory to memory: exact output bytes and what the user
// is shown, for every buffer size down to one byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "chunk_runner.h"
#include "conversion.h"
#include "csv_fields.h"
#include "csv_writer.h"
#include "item_name.h"
#include "line_reader.h"
#include "memory_stream.h"
#include "recording_ui.h"

namespace tomrel32 {
namespace {

using testing::FailingSink;
using testing::FailingSource;
using testing::MemoryFile;
using testing::MemorySink;
using testing::MemorySource;
using testing::quoted_field;
using testing::RecordingUi;
using Events = std::vector<std::string>;
using namespace std::string_literals;

const std::string limit_question = "limit question";

Events completed(int count) { return {"completed " + std::to_string(count)}; }
const Events no_data_events{"no data"};

struct Case {
    std::string name;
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
    // The empty value's first byte after it is the lone CR, its second the
    // next line's.
    {"empty_value_before_lone_cr", "A: 1\r\nA:\rB: 2\r\n\f\r\n", "\"A\",\"B\"\r\n1,2\r\n", completed(1)},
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
    // Where chunks may begin: only after a separator line, found from any
    // byte on by the two bytes before a form feed.
    {"form_feed_after_lone_lf_is_no_separator", "A: 1\n\fB: 2\r\n\f\r\n", "\"A\"\r\n\"1\n\fB: 2\"\r\n",
     completed(1)},
    {"separators_after_lone_cr_and_cr_lf", "A: 1\r\fB: 2\r\n\fC: 3\r\nA: 4\r\n\f\r\n",
     "\"A\",\"B\",\"C\"\r\n1,,\r\n,,\r\n4,,\r\n", completed(3)},
    {"ctrl_z_in_a_later_document", "A: 1\r\n\f\r\nA: 2\r\n\f\r\nA: 3\x1a\r\n\f\r\nB: 4\r\n\f\r\n",
     "\"A\"\r\n1\r\n2\r\n", completed(2)},
    {"ctrl_z_inside_a_separator_line", "A: 1\r\n\f\x1a\r\n\f\r\nC: 3\r\n\f\r\n", "\"A\"\r\n1\r\n", completed(1)},
    {"long_separator_line", "A: 1\r\n\f" + std::string(100, 'x') + "\r\nA: 2\r\n\f\r\n", "\"A\"\r\n1\r\n2\r\n",
     completed(2)},
};

// Buffer sizes and chunk plans a run is tried with: the defaults, and tiny
// buffers and chunks on one to three workers, so that fill, chunk and
// worker edges fall everywhere: a chunk of one byte begins after every
// separator line.
const ConversionBuffers tried_buffers[] = {
    {},
    {1, 1, {1, 2}},
    {3, 2, {5, 3}},
    {LineReader::default_buffer_size, CsvWriter::default_buffer_size, {7, 1}},
    {16, 64, {64, 2}},
};

std::string describe(const ConversionBuffers& b)
{
    return "read " + std::to_string(b.read) + ", write " + std::to_string(b.write) + ", chunk " +
           std::to_string(b.chunks.chunk_size) + ", workers " + std::to_string(b.chunks.workers);
}

// Calls run with each kind of output a run may write to: one that only goes
// forward, which a run reaches in two passes, and one that can start over,
// as a file can, which a run reaches in one pass where it can.
template <class Run>
void on_each_output(Run run)
{
    {
        SCOPED_TRACE("output that only goes forward");
        MemorySink output;
        run(output);
    }
    {
        SCOPED_TRACE("output that can start over");
        MemoryFile output;
        run(output);
    }
}

// Converts input at every buffer size and chunk plan, on each kind of
// output, and hands each run's result to check.
template <class Check>
void check_every_run(const std::string& input, ConversionOptions options, Check check)
{
    for (const ConversionBuffers& buffers : tried_buffers) {
        SCOPED_TRACE(describe(buffers));
        on_each_output([&](auto& output) {
            MemorySource source(input);
            RecordingUi ui;
            check(convert_view_text(source, output, ui, buffers, options));
        });
    }
}

class Conversion : public ::testing::TestWithParam<Case> {};

// Runs c at every buffer size and chunk plan of plans, on each kind of
// output.
void expect_exact_output(const Case& c, ConversionOptions options = {},
                         std::span<const ConversionBuffers> plans = tried_buffers)
{
    for (const ConversionBuffers& buffers : plans) {
        SCOPED_TRACE(describe(buffers));
        on_each_output([&](auto& output) {
            MemorySource input(c.input);
            RecordingUi ui;
            const ConversionResult result = ui.ended(convert_view_text(input, output, ui, buffers, options));
            EXPECT_EQ(output.bytes, c.output);
            EXPECT_EQ(ui.events, c.events);
            // Under the wrapped-lines rule every line is part of a value:
            // none is counted as dropped.
            if (options.join_wrapped) {
                EXPECT_EQ(result.dropped_lines, 0);
            }
        });
    }
}

TEST_P(Conversion, GivesExactBytesAndOutcomeForEveryBufferSizeAndChunkPlan) { expect_exact_output(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, Conversion, ::testing::ValuesIn(cases),
                         [](const auto& test) { return test.param.name; });

// --- Rows at the widths the fast path works in: names compared sixteen
// bytes at a time, lines and values searched and copied thirty-two at a
// time, line ends indexed sixty-four at a time. Each row puts the byte that
// matters just before, at and just after such a boundary.

constexpr std::size_t boundary_positions[] = {15, 16, 17, 31, 32, 33, 63, 64, 65};
// Trim tells no, one and more trimmed bytes at the front apart by the first
// two bytes before it searches a block.
constexpr std::size_t front_trim_positions[] = {0, 1, 2};

// count bytes that Trim removes, of several kinds (none ends a line or the
// input, none stops the colon search).
std::string trimmed_run(std::size_t count)
{
    static constexpr char kinds[] = {' ', '\t', '\x01', '\x1f', '\x0b'};
    std::string run;
    for (std::size_t i = 0; i < count; ++i)
        run += kinds[i % std::size(kinds)];
    return run;
}

// One CSV line of fields already in their written form.
std::string csv_line(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line.append(i > 0 ? "," : "").append(fields[i]);
    return line + "\r\n";
}

std::string at(std::size_t position) { return "_at_" + std::to_string(position); }

// ':', '"' and NUL at position p of a name: the colon search, the quoting of
// the header and the NUL that hides a line's colon.
void add_name_byte_rows(std::vector<Case>& rows, std::size_t p)
{
    const std::string name(p, 'n');
    // The second document's line begins with a space, so pass 2 finds its
    // name by the colon search instead of by the line's first bytes.
    rows.push_back({"colon_in_name" + at(p), name + ":x:1\r\n\f\r\n " + name + " :2\r\n\f\r\n",
                    csv_line({quoted_field(name)}) + csv_line({quoted_field("x:1")}) + csv_line({"2"}), completed(2)});
    rows.push_back({"quote_in_name" + at(p), name + "\"x:1\r\n\f\r\n",
                    csv_line({quoted_field(name + "\"x")}) + csv_line({"1"}), completed(1)});
    rows.push_back({"nul_in_name" + at(p), "B:2\r\n" + name + "\0x:1\r\n\f\r\n"s,
                    csv_line({quoted_field("B")}) + csv_line({"2"}), completed(1)});
}

// ':', '"' and NUL at position p of a value that is all digits besides:
// each makes it a quoted field.
void add_value_byte_rows(std::vector<Case>& rows, std::size_t p)
{
    const std::pair<const char*, char> bytes[] = {{"colon", ':'}, {"quote", '"'}, {"nul", '\0'}};
    for (const auto& [byte_name, byte] : bytes) {
        const std::string value = std::string(p, '1') + byte + "2";
        rows.push_back({std::string(byte_name) + "_in_value" + at(p), "V:" + value + "\r\n\f\r\n",
                        csv_line({quoted_field("V")}) + csv_line({quoted_field(value)}), completed(1)});
    }
    // The search for a second '"' starts at the first NUL.
    const std::string value = "x\0"s + std::string(p - 1, 'a') + "\"";
    rows.push_back({"quote_after_nul" + at(p), "V:" + value + "\r\n\f\r\n",
                    csv_line({quoted_field("V")}) + csv_line({quoted_field(value)}), completed(1)});
}

// Runs of p trimmed bytes at either end of names and values, which puts the
// first or the last kept byte at position p.
void add_trim_rows(std::vector<Case>& rows, std::size_t p)
{
    const std::string run = trimmed_run(p);
    const std::string kept = std::string(p, 'x') + "y";
    rows.push_back({"value_after_run" + at(p), "V:" + run + "7\r\n\f\r\n",
                    csv_line({quoted_field("V")}) + csv_line({"7"}), completed(1)});
    rows.push_back({"value_before_run" + at(p), "V:" + kept + run + "\r\n\f\r\n",
                    csv_line({quoted_field("V")}) + csv_line({quoted_field(kept)}), completed(1)});
    rows.push_back({"name_after_run" + at(p), run + "N:1\r\n\f\r\n",
                    csv_line({quoted_field("N")}) + csv_line({"1"}), completed(1)});
    rows.push_back({"name_before_run" + at(p), kept + run + ":1\r\n\f\r\n",
                    csv_line({quoted_field(kept)}) + csv_line({"1"}), completed(1)});
}

// Names of p + 1 bytes and more that differ only in byte p, at their end or
// before a shared tail, and a name that is a prefix of the others.
void add_long_name_rows(std::vector<Case>& rows, std::size_t p)
{
    const std::string stem(p, 'n');
    const std::string tail = "_tail_of_9";
    const std::string names[] = {stem + "a", stem + "b", stem, stem + "a" + tail, stem + "b" + tail};
    std::string first, second;
    std::vector<std::string> header, first_record, second_record;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        first += names[i] + ":" + std::to_string(i) + "\r\n";
        second.insert(0, names[i] + ":" + std::to_string(10 + i) + "\r\n");
        header.push_back(quoted_field(names[i]));
        first_record.push_back(std::to_string(i));
        second_record.push_back(std::to_string(10 + i));
    }
    rows.push_back({"names_differing_in_byte" + at(p), first + "\f\r\n" + second + "\f\r\n",
                    csv_line(header) + csv_line(first_record) + csv_line(second_record), completed(2)});
}

// Line ends at position p of the input: a CR LF, then a lone CR.
void add_line_end_rows(std::vector<Case>& rows, std::size_t p)
{
    const std::string a(p - 2, 'a');
    const std::string b(p - 2, 'b');
    const std::string header = csv_line({quoted_field("A"), quoted_field("B")});
    rows.push_back({"line_end" + at(p), "A:" + a + "\r\nB:" + b + "\r\f\r\n",
                    header + csv_line({quoted_field(a), quoted_field(b)}), completed(1)});
}

// Values that together, and one alone, pass the first block of room kept for
// a document's values; the next document starts small again.
Case values_past_first_block()
{
    const std::string a(40000, 'a'), b(30000, 'b'), c(70000, 'c');
    return {"values_past_first_block",
            "A:" + a + "\r\nB:" + b + "\r\nC:" + c + "\r\n\f\r\nA: 1\r\n\f\r\nC:" + c + "\r\nA:" + a +
                "\r\n\f\r\n",
            csv_line({quoted_field("A"), quoted_field("B"), quoted_field("C")}) +
                csv_line({quoted_field(a), quoted_field(b), quoted_field(c)}) + csv_line({"1", "", ""}) +
                csv_line({quoted_field(a), "", quoted_field(c)}),
            completed(3)};
}

// A header name longer than the pieces its quoted form is written in, with
// a '"' on either side of a piece's edge.
Case name_quoted_in_pieces()
{
    const std::string name = std::string((64 << 10) - 1, 'n') + "\"\"n";
    return {"name_quoted_in_pieces", name + ": 1\r\n\f\r\n", csv_line({quoted_field(name)}) + csv_line({"1"}),
            completed(1)};
}

std::vector<Case> boundary_cases()
{
    std::vector<Case> rows;
    for (const std::size_t p : boundary_positions) {
        add_name_byte_rows(rows, p);
        add_value_byte_rows(rows, p);
        add_trim_rows(rows, p);
        add_long_name_rows(rows, p);
        add_line_end_rows(rows, p);
    }
    for (const std::size_t p : front_trim_positions)
        add_trim_rows(rows, p);
    rows.push_back(values_past_first_block());
    rows.push_back(name_quoted_in_pieces());
    return rows;
}

INSTANTIATE_TEST_SUITE_P(BlockBoundaries, Conversion, ::testing::ValuesIn(boundary_cases()),
                         [](const auto& test) { return test.param.name; });

// --- Wrapped body text: lines that are not item lines continue the value
// before them (ConversionOptions::join_wrapped).

// Trimmed bytes of several kinds, longer than the smaller fills.
const std::string blank_run = " \t\x01 \x1f" + std::string(40, ' ') + "\t";

const Case joined_cases[] = {
    {"body_lines_joined_by_cr_lf", "Body: first\r\n  second\r\nthird  \r\n\f\r\n",
     "\"Body\"\r\n\"first\r\n  second\r\nthird\"\r\n", completed(1)},
    {"continuation_after_empty_value", "A: 1\r\nBody:\r\n text\r\n\f\r\n", "\"A\",\"Body\"\r\n1,\"text\"\r\n",
     completed(1)},
    {"blank_lines_inside_body_kept_at_ends_trimmed", "Body: a\r\n\r\n\r\nb\r\n\r\n\f\r\n",
     "\"Body\"\r\n\"a\r\n\r\n\r\nb\"\r\n", completed(1)},
    {"body_line_with_spaced_name_continues", "Body: a\r\nsee below: b\r\n\f\r\n",
     "\"Body\"\r\n\"a\r\nsee below: b\"\r\n", completed(1)},
    {"body_line_word_colon_is_an_item", "Body: a\r\nNote: b\r\nc\r\n\f\r\n",
     "\"Body\",\"Note\"\r\n\"a\",\"b\r\nc\"\r\n", completed(1)},
    {"name_with_space_or_tab_is_no_item", "A: 1\r\nMy Field: x\r\nMy\tField: y\r\n\f\r\n",
     "\"A\"\r\n\"1\r\nMy Field: x\r\nMy\tField: y\"\r\n", completed(1)},
    {"empty_name_is_no_item", "A: 1\r\n: x\r\n\f\r\n", "\"A\"\r\n\"1\r\n: x\"\r\n", completed(1)},
    {"only_spaced_names_is_no_data", "My Field: x\r\n\f\r\n", "", no_data_events},
    {"lines_before_first_item_dropped", "\f\r\nstray\r\nA: 1\r\nmore\r\n\f\r\nstray\r\n\f\r\n",
     "\"A\"\r\n\r\n\"1\r\nmore\"\r\n\r\n", completed(3)},
    {"empty_join_never_clears", "A: 1\r\nA:\r\n  \r\n\t\r\n\f\r\n", "\"A\"\r\n1\r\n", completed(1)},
    {"later_item_replaces_joined_value", "A: x\r\ny\r\nA: 2\r\n\f\r\n", "\"A\"\r\n2\r\n", completed(1)},
    {"joined_number_stays_bare", "N: 12\r\n   \r\n\f\r\n", "\"N\"\r\n12\r\n", completed(1)},
    {"quotes_across_lines_doubled", "Q: say \"a\r\nb\"\r\n\f\r\n", "\"Q\"\r\n\"say \"\"a\r\nb\"\"\"\r\n",
     completed(1)},
    {"cr_and_cr_lf_both_joined_by_cr_lf", "B: a\rb\r\nc\r\f\r", "\"B\"\r\n\"a\r\nb\r\nc\"\r\n", completed(1)},
    {"lone_lf_stays_in_its_line", "B: a\nb\r\nc\r\n\f\r\n", "\"B\"\r\n\"a\nb\r\nc\"\r\n", completed(1)},
    {"colon_after_nul_continues_whole", "B: a\r\nx\0:y\r\n\f\r\n"s, "\"B\"\r\n\"a\r\nx\0:y\"\r\n"s, completed(1)},
    {"separator_line_name_in_pass1_only", "A: 1\r\n\fSubject: x\r\nmore\r\nSubject: y\r\n\f\r\n",
     "\"A\",\"Subject\"\r\n1,\r\n,\"y\"\r\n", completed(2)},
    {"last_document_without_separator_dropped", "A: 1\r\n\f\r\nA: 2\r\nmore\r\n", "\"A\"\r\n1\r\n", completed(1)},
    {"ctrl_z_inside_a_continuation", "A: 1\r\nmo\x1are\r\n\f\r\n", "\"A\"\r\n", completed(0)},
    {"long_continuation_spans_fills", "B: a\r\n" + std::string(100, 'x') + "\r\n\f\r\n",
     "\"B\"\r\n\"a\r\n" + std::string(100, 'x') + "\"\r\n", completed(1)},
    // Runs of trimmed bytes and joins longer than the smaller fills: dropped
    // at a value's ends, kept byte for byte inside it.
    {"long_blank_run_inside_value_kept",
     "B: a" + blank_run + "\r\n" + blank_run + "\r\n\r\n\x01 \n\r\n" + blank_run + "b\r\n\f\r\n",
     "\"B\"\r\n\"a" + blank_run + "\r\n" + blank_run + "\r\n\r\n\x01 \n\r\n" + blank_run + "b\"\r\n", completed(1)},
    {"long_blank_runs_at_value_ends_dropped",
     "B:" + blank_run + "\r\n" + blank_run + "\r\n a" + blank_run + "\r\n" + blank_run + "\r\n\r\n\f\r\n",
     "\"B\"\r\n\"a\"\r\n", completed(1)},
    {"long_blank_run_of_lone_crs_kept", "B: a\r" + blank_run + "\r\r" + blank_run + "\rb\r\f\r",
     "\"B\"\r\n\"a\r\n" + blank_run + "\r\n\r\n" + blank_run + "\r\nb\"\r\n", completed(1)},
    {"long_lines_before_first_item_and_separator_tails_dropped",
     std::string(100, 'x') + "\r\n\f" + std::string(100, 'y') + "\r\n" + blank_run + "\r\nA: 1\r\n\f" +
         std::string(100, 'z') + "\r\n",
     "\"A\"\r\n\r\n1\r\n", completed(2)},
    {"long_name_names_an_item", "B: a\r\n" + blank_run + std::string(100, 'n') + blank_run + ": v\r\n\f\r\n",
     "\"B\",\"" + std::string(100, 'n') + "\"\r\n\"a\",\"v\"\r\n", completed(1)},
    {"long_spaced_text_with_colon_continues",
     "B: a\r\n" + std::string(50, 'x') + " " + std::string(50, 'y') + ": v\r\n\f\r\n",
     "\"B\"\r\n\"a\r\n" + std::string(50, 'x') + " " + std::string(50, 'y') + ": v\"\r\n", completed(1)},
    {"long_blank_lead_then_colon_continues", "B: a\r\n" + blank_run + ": v\r\n\f\r\n",
     "\"B\"\r\n\"a\r\n" + blank_run + ": v\"\r\n", completed(1)},
    {"long_line_of_nul_bytes_continues", "B: a\r\n" + std::string(100, '\0') + ":c\r\n" + std::string(100, '\0') +
         "\r\n\f\r\n",
     "\"B\"\r\n\"a\r\n" + std::string(100, '\0') + ":c\"\r\n", completed(1)},
};

std::string distinct_names(int count);

class JoinedConversion : public ::testing::TestWithParam<Case> {};

TEST_P(JoinedConversion, GivesExactBytesAndOutcomeForEveryBufferSizeAndChunkPlan)
{
    expect_exact_output(GetParam(), {.join_wrapped = true});
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinedConversion, ::testing::ValuesIn(joined_cases),
                         [](const auto& test) { return test.param.name; });

// --- Names about as long as those that keep the room they were read into
// (item_name.h), between runs of trimmed bytes: new in the second document
// and given again in the third. Either rule, each way a name is held, gives
// the same bytes.

// Plans of their own: the smaller chunks of tried_buffers would cut these
// long documents into a chunk every few bytes. In the chunks of 64 KiB the
// first document fills the first chunk, so that a later chunk's table takes
// the name and the merge takes it from there.
const ConversionBuffers own_room_plans[] = {
    {},
    {16, 64, {64 << 10, 2}},
    {LineReader::default_buffer_size, CsvWriter::default_buffer_size, {64 << 10, 1}},
};

std::vector<Case> own_room_edge_cases()
{
    constexpr std::size_t own_room = ItemName::own_room_size;
    const std::pair<const char*, std::size_t> sizes[] = {
        {"below", own_room - 1}, {"at", own_room}, {"above", own_room + 1}};
    // Blank: no text of the first document's value in either rule.
    const std::string blank_line(64 << 10, ' ');
    std::vector<Case> rows;
    for (const auto& [edge, size] : sizes) {
        // A '"' at its end: the header's quoted form is written in pieces.
        const std::string name = std::string(size - 1, 'n') + "\"";
        rows.push_back({"name_"s + edge + "_own_room_size",
                        "A: 1\r\n" + blank_line + "\r\n\f\r\n" + trimmed_run(3) + name + trimmed_run(3) +
                            ": 2\r\n\f\r\n" + name + ": 3\r\nA: 4\r\n\f\r\n",
                        csv_line({quoted_field("A"), quoted_field(name)}) + csv_line({"1", ""}) + csv_line({"", "2"}) +
                            csv_line({"4", "3"}),
                        completed(3)});
    }
    return rows;
}

class OwnRoomEdges : public ::testing::TestWithParam<Case> {};

TEST_P(OwnRoomEdges, GiveTheSameBytesInEitherRule)
{
    expect_exact_output(GetParam(), {}, own_room_plans);
    expect_exact_output(GetParam(), {.join_wrapped = true}, own_room_plans);
}

INSTANTIATE_TEST_SUITE_P(Names, OwnRoomEdges, ::testing::ValuesIn(own_room_edge_cases()),
                         [](const auto& test) { return test.param.name; });

// Without the option, lines that hold text but are no item lines are counted,
// so the user can be told they were dropped; blank lines are not counted, nor
// is what stands after a line's first NUL, where the colon search stops.
TEST(DroppedLines, CountsTextLinesThatAreNoItemLinesInEveryChunkPlan)
{
    const std::string input = "stray\r\nA: 1\r\nwrapped body\r\n\r\n \t\r\nA:\r\nx\0:y\r\n\fSubject\r\n"
                              "see below: z\r\n\t\0after a NUL\r\n  indented\r\n\f\r\ntail\r\n"s;
    check_every_run(input, {}, [](const ConversionResult& result) {
        // stray, wrapped body, x\0:y, indented and tail; not the blank lines,
        // the separator lines, the item line without a value, "see below: z"
        // or the line that is blank up to its NUL.
        EXPECT_EQ(result.dropped_lines, 5);
    });
}

// A value given again to an item of the same document replaces the one
// before it: the record keeps the last, and the run counts what it lost.
TEST(ReplacedValues, CountedInEveryChunkPlanForRecordsWritten)
{
    const struct {
        const char* name;
        std::string input;
        std::int64_t replaced;
        bool join_wrapped = false;
    } rows[] = {
        {"given_again", "A: 1\r\nA: 2\r\n\f\r\n", 1},
        {"three_times_among_others", "A: 1\r\nB: x\r\nA: 2\r\nA: 3\r\n\f\r\n", 2},
        {"empty_values_replace_nothing", "A: 1\r\nA:\r\nA: \t\r\n\f\r\nA:\r\nA: 1\r\n\f\r\n", 0},
        {"other_documents", "A: 1\r\n\f\r\nA: 2\r\n\f\r\n", 0},
        {"document_not_written", "A: 1\r\n\f\r\nA: 2\r\nA: 3\r\n", 0},
        {"joined_value_replaced", "A: 1\r\nmore\r\nA: 2\r\n\f\r\n", 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        check_every_run(row.input, {.join_wrapped = row.join_wrapped},
                        [&](const ConversionResult& result) { EXPECT_EQ(result.replaced_values, row.replaced); });
    }
}

// A value over 1 MiB is lent to the output rather than copied (LargeValue
// below); replaced, it is counted all the same.
TEST(ReplacedValues, LargeValueCountedInEveryChunkPlan)
{
    const std::string large(std::size_t{2} << 20, 'v');
    check_every_run("A: " + large + "\r\nA: 2\r\n\f\r\n", {},
                    [](const ConversionResult& result) { EXPECT_EQ(result.replaced_values, 1); });
}

// An export whose CR LF line ends became LF alone, read with lf_line_ends,
// gives the bytes its CR LF original gives; each case's input is taken, unless
// a lone LF or a CR before its CR LF would read otherwise once turned. (The
// line-end index's block edges are its own test's.)
TEST(LfLineEnds, ExportWithLfAloneGivesTheBytesOfItsCrLfOriginal)
{
    const auto with_lf_alone = [](std::string text) {
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        return text;
    };
    const auto turns_cleanly = [](const std::string& text) {
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            if (at == 0 || text[at - 1] != '\r' || (at >= 2 && text[at - 2] == '\r'))
                return false;
        return true;
    };
    int taken = 0;
    const std::pair<std::span<const Case>, bool> tables[] = {{cases, false}, {joined_cases, true}};
    for (const auto& [table, join_wrapped] : tables) {
        for (const Case& c : table) {
            if (!turns_cleanly(c.input))
                continue;
            SCOPED_TRACE(c.name);
            expect_exact_output({c.name, with_lf_alone(c.input), c.output, c.events},
                                {.join_wrapped = join_wrapped, .lf_line_ends = true});
            ++taken;
        }
    }
    EXPECT_GT(taken, 30);
}

// Under lf_line_ends a lone LF ends a line as CR and CR LF do, mixed in one
// input; an LF right after a CR stays part of its break.
TEST(LfLineEnds, LoneLfCrAndCrLfMixed)
{
    expect_exact_output({"mixed", "A: 1\nB: 2\r\nC: 3\r\f\n\nA: 4\r\r\nB: 5\n\f\r\n",
                         "\"A\",\"B\",\"C\"\r\n1,2,3\r\n4,5,\r\n", completed(2)},
                        {.lf_line_ends = true});
}

// By the format's rule an input with LF but no CR is one line; the run says
// so, in every chunk plan, so that the user can be pointed to lf_line_ends.
TEST(LfLineEnds, InputWithLfButNoCrIsTold)
{
    const struct {
        const char* name;
        std::string input;
        bool lf_line_ends;
        bool told;
    } rows[] = {
        {"lf_alone", "A: 1\nB: 2\n\f\nA: 3\n\f\n", false, true},
        {"lf_alone_without_item", "no item\nhere\n", false, true},
        {"long_first_line_then_cr", std::string(100, 'x') + "\nA: 1\r\n\f\r\n", false, false},
        {"cr_lf", "A: 1\r\n\f\r\n", false, false},
        {"no_line_break", "A: 1", false, false},
        {"read_with_lf_line_ends", "A: 1\nB: 2\n\f\n", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        check_every_run(row.input, {.lf_line_ends = row.lf_line_ends},
                        [&](const ConversionResult& result) { EXPECT_EQ(result.lf_without_line_end, row.told); });
    }
}

TEST(ItemLimit, JoinedLinesAfterANamePastTheLimitAreDropped)
{
    const std::string input = distinct_names(256) + "N256: x\r\nmore\r\nN0: 0\r\nzero\r\n\f\r\n";
    for (const ConversionBuffers& buffers : tried_buffers) {
        SCOPED_TRACE(describe(buffers));
        MemorySource source(input);
        MemorySink output;
        RecordingUi ui;
        ui.answers = {true};
        convert_view_text(source, output, ui, buffers, {.join_wrapped = true});
        const std::string record = output.bytes.substr(output.bytes.find("\r\n") + 2);
        EXPECT_TRUE(record.starts_with("\"0\r\nzero\",1,2,")) << record.substr(0, 40);
        EXPECT_TRUE(record.ends_with(",254,255\r\n")) << record.substr(record.size() - 40);
    }
}

// Converts input by either item-line rule at every buffer size and chunk
// plan, answering the limit question with answers, and hands each run's
// output bytes and events to check.
template <class Check>
void check_both_rules_in_every_plan(const std::string& input, const std::deque<bool>& answers, Check check)
{
    for (const bool join_wrapped : {false, true}) {
        for (const ConversionBuffers& buffers : tried_buffers) {
            SCOPED_TRACE(describe(buffers) + (join_wrapped ? ", joined" : ""));
            MemorySource source(input);
            MemorySink output;
            RecordingUi ui;
            ui.answers = answers;
            ui.ended(convert_view_text(source, output, ui, buffers, {.join_wrapped = join_wrapped}));
            check(output.bytes, ui.events);
        }
    }
}

// A name longer than any of the full table is not read again to be looked
// up: the line is still an item line past the limit, in either rule.
TEST(ItemLimit, NameLongerThanAnyOfTheFullTableIsPastTheLimit)
{
    const std::string input = distinct_names(256) + std::string(100, 'n') + ": x\r\nmore\r\nN0: 0\r\n\f\r\n";
    check_both_rules_in_every_plan(input, {true}, [](const std::string& bytes, const Events& events) {
        EXPECT_EQ(bytes.substr(bytes.find("\r\n") + 2, 6), "0,1,2,");
        EXPECT_EQ(events, (Events{limit_question, "completed 1"}));
    });
}

// Names of a full table that differ in their last byte, longer than the
// smaller fills: looked up where they lie in the input, not read again.
TEST(ItemLimit, LongNamesOfAFullTableFoundInTheInput)
{
    const std::string stem(100, 'n');
    const std::string input = distinct_names(254) + stem + "a: 1\r\n" + stem + "b: 2\r\n\f\r\n" + stem + "b: 3\r\n" +
                              stem + "a: 4\r\n\f\r\n";
    check_both_rules_in_every_plan(input, {}, [](const std::string& bytes, const Events& events) {
        EXPECT_TRUE(bytes.ends_with(",253,1,2\r\n" + std::string(254, ',') + "4,3\r\n"));
        EXPECT_EQ(events, completed(2));
    });
}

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

// Converts input at every buffer size and chunk plan, on each kind of
// output, answering the questions with answers; the run must end cleanly
// wherever it stops, the limit question's Cancel included. Expects the same
// outcome from all.
Outcome convert(const std::string& input, std::deque<bool> answers = {})
{
    std::optional<Outcome> first;
    for (const ConversionBuffers& buffers : tried_buffers) {
        SCOPED_TRACE(describe(buffers));
        on_each_output([&](auto& output) {
            MemorySource source(input);
            RecordingUi ui;
            ui.answers = answers;
            ui.ended(convert_view_text(source, output, ui, buffers));
            if (!first) {
                first = Outcome{output.bytes, ui.events};
                return;
            }
            EXPECT_EQ(output.bytes, first->output);
            EXPECT_EQ(ui.events, first->events);
        });
    }
    return *first;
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
    EXPECT_EQ(run.events, (Events{limit_question, "completed 1"}));
    std::string record;
    for (int i = 0; i < 256; ++i)
        record.append(i ? "," : "").append(std::to_string(i));
    EXPECT_EQ(run.output, expected_header(256) + record + "\r\n");
}

TEST(ItemLimit, CancelEndsWithEmptyOutputAndNothingMoreShown)
{
    const Outcome run = convert(distinct_names(257) + "\f\r\n");
    EXPECT_EQ(run.events, (Events{limit_question, "cancelled"}));
    EXPECT_EQ(run.output, "");
}

// One name per document, each document after the first also giving N0:
// chunks of a few documents each learn names that their merge must put in
// order of first appearance, once each, and stop at the 257th.
std::string one_new_name_per_document(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text.append("N0: 0\r\nN").append(std::to_string(i)).append(": ").append(std::to_string(i)).append("\r\n\f\r\n");
    return text;
}

TEST(ItemLimit, NamesFromManyChunksMergeInOrderAndMeetTheLimitOnce)
{
    const std::string input = one_new_name_per_document(300);
    const Outcome ok = convert(input, {true});
    EXPECT_EQ(ok.events, (Events{limit_question, "completed 300"}));
    std::string expected = expected_header(256);
    for (int i = 0; i < 300; ++i) {
        for (int column = 0; column < 256; ++column) {
            if (column > 0)
                expected += ',';
            if (column == 0 || column == i)
                expected += column == 0 ? "0" : std::to_string(i);
        }
        expected += "\r\n";
    }
    EXPECT_EQ(ok.output, expected);

    const Outcome cancel = convert(input, {false});
    EXPECT_EQ(cancel.events, (Events{limit_question, "cancelled"}));
    EXPECT_EQ(cancel.output, "");
}

// --- One pass where it can. On an output that can start over, a run takes
// the names of the input's first chunk for all of them and writes records in
// the same pass; a line that gives any other name, as the name search would
// take it, makes the run start over in two passes. Either way the bytes are
// those of two passes.

// Counts the bytes a run reads.
class CountedSource final : public RandomAccessSource {
public:
    explicit CountedSource(std::string_view bytes) : source_(bytes) {}
    std::uint64_t size() const override { return source_.size(); }
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        const std::size_t n = source_.read_at(offset, buffer, capacity);
        bytes_read += n;
        return n;
    }
    std::atomic<std::uint64_t> bytes_read = 0;

private:
    MemorySource source_;
};

// Documents with the item A only: more than a chunk of the plans below.
std::string documents_of_a(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text.append("A: ").append(std::to_string(i)).append("\r\n\f\r\n");
    return text;
}

const std::string long_text(300, 'x');

struct LateLines {
    const char* name;
    std::string lines; // after the documents of the first chunks
    bool new_name;     // whether a name the first chunk lacks is among them
};

std::ostream& operator<<(std::ostream& os, const LateLines& row) { return os << row.name; }

const LateLines late_lines[] = {
    {"item_line", "B: 1\r\n\f\r\n", true},
    {"item_line_without_value", "B:  \r\n\f\r\n", true},
    {"name_after_a_separators_form_feed", "\fB: x\r\nA: 1\r\n\f\r\n", true},
    {"last_line_of_the_input", "A: 1\r\n\f\r\nB: 2", true},
    {"empty_name", ": 1\r\n\f\r\n", true},
    // Across read buffer fills a line is gathered only in part.
    {"long_line_whose_name_begins_like_a_known_one", "AB: " + long_text + "\r\n\f\r\n", true},
    {"long_line_of_an_unknown_name_without_value", "B:" + std::string(300, ' ') + "\r\n\f\r\n", true},
    {"long_separator_line_with_a_name", "\f" + long_text + "B: x\r\n", true},
    {"known_name_trimmed_and_empty", " A\t: 7\r\nA:\r\n\fA: x\r\n", false},
    {"long_lines_of_known_names", "A: " + long_text + "\r\n\f A: " + long_text + "\r\n", false},
    {"lines_without_a_name", "no colon\r\nx\0B: 1\r\n\f"s + long_text + "\r\n", false},
};

const ConversionBuffers late_line_plans[] = {
    {64, 64, {64, 1}},
    {5, 3, {100, 2}},
    {16, 64, {64, 3}},
};

class OnePass : public ::testing::TestWithParam<LateLines> {};

TEST_P(OnePass, StartsOverAtANameTheFirstChunkLacksAndGivesTheBytesOfTwoPasses)
{
    const LateLines& row = GetParam();
    const std::string input = documents_of_a(40) + row.lines + documents_of_a(3);
    for (const ConversionBuffers& buffers : late_line_plans) {
        SCOPED_TRACE(describe(buffers));
        CountedSource forward_source(input);
        MemorySink forward;
        RecordingUi forward_ui;
        forward_ui.ended(convert_view_text(forward_source, forward, forward_ui, buffers));

        CountedSource source(input);
        MemoryFile output;
        RecordingUi ui;
        ui.ended(convert_view_text(source, output, ui, buffers));
        EXPECT_EQ(output.bytes, forward.bytes);
        EXPECT_EQ(ui.events, forward_ui.events);
        EXPECT_EQ(output.starts_over, row.new_name ? 1 : 0);
        // One pass reads the first chunk twice and the rest once.
        if (!row.new_name) {
            EXPECT_LT(source.bytes_read, forward_source.bytes_read * 3 / 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, OnePass, ::testing::ValuesIn(late_lines),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(OnePass, AsksTheLimitQuestionOnceForANameLaterThanTheFirstChunk)
{
    const std::string input = distinct_names(256) + "\f\r\n" + documents_of_a(40) + "N256: x\r\n\f\r\n";
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "OK" : "Cancel");
        MemorySource forward_source(input);
        MemorySink forward;
        RecordingUi forward_ui;
        forward_ui.answers = {answer};
        forward_ui.ended(convert_view_text(forward_source, forward, forward_ui, late_line_plans[0]));

        MemorySource source(input);
        MemoryFile output;
        RecordingUi ui;
        ui.answers = {answer};
        ui.ended(convert_view_text(source, output, ui, late_line_plans[0]));
        EXPECT_EQ(output.bytes, forward.bytes);
        EXPECT_EQ(ui.events, forward_ui.events);
        EXPECT_EQ(output.starts_over, 1);
    }
}

// Fails every read that reaches the byte at fault_offset.
class BrokenFrom final : public RandomAccessSource {
public:
    BrokenFrom(std::string_view bytes, std::size_t fault_offset) : source_(bytes), fault_offset_(fault_offset) {}
    std::uint64_t size() const override { return source_.size(); }
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        if (offset + capacity > fault_offset_)
            throw FileError(read_fault);
        return source_.read_at(offset, buffer, capacity);
    }

private:
    MemorySource source_;
    std::size_t fault_offset_;
};

// A read error in the one pass: the run starts over and meets it again in
// the name search, so the output is left empty, as two passes leave it.
TEST(OnePass, EndsAReadErrorAsTwoPassesDoWithNothingWritten)
{
    const std::string input = documents_of_a(200);
    MemoryFile output;
    BrokenFrom source(input, input.size() / 2);
    RecordingUi ui;
    try {
        convert_view_text(source, output, ui, late_line_plans[0]);
        ADD_FAILURE() << "no error raised";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), read_fault);
    }
    EXPECT_EQ(output.starts_over, 1);
    EXPECT_EQ(output.bytes, "");
    EXPECT_TRUE(ui.events.empty());
}

// Runs a conversion that must stop with the file error number; the user is
// told nothing.
void expect_file_error(RandomAccessSource& source, ByteSink& output, const ConversionBuffers& buffers, int number)
{
    RecordingUi ui;
    try {
        convert_view_text(source, output, ui, buffers);
        ADD_FAILURE() << "no error raised";
    } catch (const FileError& e) {
        EXPECT_EQ(e.number(), number);
    }
    EXPECT_TRUE(ui.events.empty());
}

TEST(InputFailure, StopsEitherPassWithTheReadErrorAndTellsNothing)
{
    std::string input;
    for (int i = 0; i < 40; ++i)
        input += "A: " + std::to_string(i) + "\r\nB: x\r\n\f\r\n";
    const std::string whole_output = convert(input).output;
    // Early in the first chunk, and in the middle of a chunk in the middle.
    for (const std::size_t fault_offset : {std::size_t{5}, input.size() / 2 + 3}) {
        for (const int fault_pass : {1, 2}) {
            for (const ConversionBuffers& buffers : tried_buffers) {
                SCOPED_TRACE("pass " + std::to_string(fault_pass) + " at " + std::to_string(fault_offset) + ", " +
                             describe(buffers));
                MemorySink output;
                FailingSource source(input, fault_pass, fault_offset, output);
                expect_file_error(source, output, buffers, read_fault);
                // What was written before the fault is a prefix of the whole.
                EXPECT_EQ(output.bytes, whole_output.substr(0, output.bytes.size()));
            }
        }
    }
}

TEST(OutputFailure, StopsTheRunWithTheSinksErrorAndTellsNothing)
{
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += "A: value " + std::to_string(i) + "\r\n\f\r\n";
    for (const ConversionBuffers& buffers : tried_buffers) {
        SCOPED_TRACE(describe(buffers));
        MemorySource source(input);
        FailingSink output(4000);
        expect_file_error(source, output, buffers, disk_full);
        EXPECT_LE(output.bytes.size(), 4000u);
    }
}

// --- The input changing while a run reads it: another program appends to
// it, cuts it, cuts it for a while and writes it again as it was, or writes a
// Ctrl-Z into it. A run converts the input as it stood when it was opened, or
// as far as it could be read: its records are always the first ones of the
// whole, with no gap and none twice.

// Gives before, but after to the reads numbered change_at to change_back_at
// - 1; its size is before's, as a file's is at open.
class ChangingSource final : public RandomAccessSource {
public:
    ChangingSource(std::string before, std::string after, int change_at, int change_back_at)
        : before_(std::move(before)), after_(std::move(after)), change_at_(change_at), change_back_at_(change_back_at)
    {
    }
    std::uint64_t size() const override { return before_.size(); }
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        std::lock_guard lock(mutex_);
        const int read = reads_++;
        const std::string& bytes = read >= change_at_ && read < change_back_at_ ? after_ : before_;
        return MemorySource(bytes).read_at(offset, buffer, capacity);
    }
    int reads() const { return reads_; }

private:
    std::mutex mutex_;
    const std::string before_;
    const std::string after_;
    const int change_at_;
    const int change_back_at_;
    int reads_ = 0;
};

// Documents first to last - 1, each one record "i,x" under the header "N","V".
std::string numbered_documents(int first, int last)
{
    std::string text;
    for (int i = first; i < last; ++i)
        text += "N: " + std::to_string(i) + "\r\nV: x\r\n\f\r\n";
    return text;
}

std::string numbered_records(int count)
{
    std::string csv = "\"N\",\"V\"\r\n";
    for (int i = 0; i < count; ++i)
        csv += std::to_string(i) + ",\"x\"\r\n";
    return csv;
}

constexpr int for_good = std::numeric_limits<int>::max();

struct ChangeCase {
    const char* name;
    std::string after; // what reads give while the input is changed
    int lasting_reads;
    bool whole_always; // the run gives every record of the input at open
};

std::ostream& operator<<(std::ostream& os, const ChangeCase& c) { return os << c.name; }

const int documents_at_open = 8;
const std::string at_open = numbered_documents(0, documents_at_open);
// Inside document 5's value, past the first document, so the header is
// always whole.
const std::size_t cut = at_open.find("V: x", at_open.find("N: 5")) + 2;
const std::string ctrl_z_at_cut = at_open.substr(0, cut) + "\x1a" + at_open.substr(cut + 1);

const ChangeCase change_cases[] = {
    {"appended_to", at_open + numbered_documents(documents_at_open, 3 * documents_at_open), for_good, true},
    {"cut", at_open.substr(0, cut), for_good, false},
    {"cut_for_three_reads", at_open.substr(0, cut), 3, false},
    {"ctrl_z_written_in", ctrl_z_at_cut, for_good, false},
    {"ctrl_z_written_in_for_three_reads", ctrl_z_at_cut, 3, false},
};

// Tiny chunks and buffers, so that the change falls between the reads at
// every chunk edge, of the edge search and of the chunks' own.
const ConversionBuffers changing_input_buffers[] = {
    {3, 16, {5, 2}},
    {2, 64, {7, 3}},
    {16, 1, {13, 1}},
};

class InputChangingDuringTheRun : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(InputChangingDuringTheRun, GivesTheFirstRecordsWithNoGap)
{
    const ChangeCase& change = GetParam();
    for (const ConversionBuffers& buffers : changing_input_buffers) {
        // How many reads a run of the unchanged input makes, about: the
        // change is tried before each of them and a few beyond.
        ChangingSource unchanged(at_open, at_open, 0, for_good);
        MemorySink ignored;
        RecordingUi quiet;
        convert_view_text(unchanged, ignored, quiet, buffers);
        for (int change_at = 0; change_at <= unchanged.reads() + 8; ++change_at) {
            SCOPED_TRACE(describe(buffers) + ", change at read " + std::to_string(change_at));
            const int change_back_at = change.lasting_reads == for_good ? for_good : change_at + change.lasting_reads;
            on_each_output([&](auto& output) {
                ChangingSource source(at_open, change.after, change_at, change_back_at);
                RecordingUi ui;
                ui.ended(convert_view_text(source, output, ui, buffers));
                // One line per record, after the header.
                const int records =
                    static_cast<int>(std::count(output.bytes.begin(), output.bytes.end(), '\n')) - 1;
                EXPECT_EQ(output.bytes, numbered_records(records));
                EXPECT_EQ(ui.events, completed(records));
                if (change.whole_always) {
                    EXPECT_EQ(records, documents_at_open);
                }
            });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, InputChangingDuringTheRun, ::testing::ValuesIn(change_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// --- A value over 1 MiB goes to the output without a copy: the worker lends
// it and waits until it is written, while other workers go on.
TEST(LargeValue, IsLentToTheOutputAndWrittenInItsPlace)
{
    const std::string large(3 << 20, 'v');
    const std::string input = "A: 1\r\n\f\r\nA: " + large + "\r\n\f\r\nA: 2\r\n\f\r\n" + numbered_documents(0, 50);
    std::string expected = "\"A\",\"N\",\"V\"\r\n1,,\r\n\"" + large + "\",,\r\n2,,\r\n";
    for (int i = 0; i < 50; ++i)
        expected.append(",").append(std::to_string(i)).append(",\"x\"\r\n");
    const ConversionBuffers plans[] = {
        {},
        {4096, 64, {1000, 3}},
        {LineReader::default_buffer_size, 64, {4096, 2}},
    };
    for (const ConversionBuffers& buffers : plans) {
        SCOPED_TRACE(describe(buffers));
        MemorySource source(input);
        MemorySink output;
        RecordingUi ui;
        ui.ended(convert_view_text(source, output, ui, buffers));
        EXPECT_TRUE(output.bytes == expected);
        EXPECT_EQ(ui.events, completed(53));
    }
}

#ifdef __linux__
// --- A run confined to some processors starts a worker for each of them, not
// one for each of the machine's: more would only take turns.
TEST(Workers, OnePerProcessorTheProcessMayRunOn)
{
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE && processors.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            processors.push_back(cpu);
    for (std::size_t count = 1; count <= processors.size(); ++count) {
        cpu_set_t confined;
        CPU_ZERO(&confined);
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(processors[i], &confined);
        ASSERT_EQ(::sched_setaffinity(0, sizeof confined, &confined), 0);
        EXPECT_EQ(ChunkRunner::worker_count({}), count);
        EXPECT_EQ(ChunkRunner::worker_count({ChunkPlan::default_chunk_size, 3}), 3u) << "a plan's own count stands";
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
}
#endif

} // namespace
} // namespace tomrel32
