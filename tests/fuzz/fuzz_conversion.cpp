// libFuzzer target for the two passes from memory. Every input must convert
// without a crash, and the CSV, read back by a parser of its own here, must
// match what a plain model of the view text says it holds:
// - one record line per separator line read, each with item_count fields;
// - a value equals the trimmed value of the last non-empty line for that item
//   in that document, and is empty when there was none;
// - a value is bare exactly when it holds no NUL byte and no ',' and
//   is_numeric accepts it; every other value, and every name, is quoted;
// - the user is told the same outcome as the model, and the bytes do not
//   depend on the buffer sizes;
// - the lines dropped that hold text are counted as the model counts them;
// - with join_wrapped, the same holds of the wrapped-lines rule's model:
//   item lines only where the name is a field name, every other line joined
//   to the value before it by CR LF.
//
// Input: the first byte holds the answer to the item limit question (bit 0),
// which also picks the rule of the tiny run, and the small buffer sizes of
// that run (bits 1-3 and 4-7); the rest is the view text. Both rules run with
// roomy buffers and are checked against their models.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"
#include "memory_stream.h"
#include "recording_ui.h"
#include "uk_fun01.h"

namespace {

using tomrel32::testing::MemoryFile;
using tomrel32::testing::MemorySink;
using tomrel32::testing::MemorySource;
using tomrel32::testing::RecordingUi;

[[noreturn]] void fail() { std::abort(); }

void check(bool condition)
{
    if (!condition)
        fail();
}

// --- The model: the view text's rules written out the obvious way.

std::string_view trim_model(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> split_lines(std::string_view text)
{
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Position of the first ':' before the first NUL byte.
std::optional<std::size_t> item_colon(std::string_view line)
{
    for (std::size_t i = 0; i < line.size() && line[i] != '\0'; ++i)
        if (line[i] == ':')
            return i;
    return std::nullopt;
}

using Record = std::vector<std::optional<std::string>>;

struct Model {
    enum class Outcome { completed, cancelled, no_data } outcome = Outcome::completed;
    bool asked = false;
    std::vector<std::string_view> names;
    std::vector<Record> records;
    std::int64_t dropped_lines = 0;

    std::optional<std::size_t> slot_of(std::string_view name) const
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return i;
        return std::nullopt;
    }
};

bool is_separator(std::string_view line) { return !line.empty() && line.front() == '\f'; }

// The first ':' that makes an item line: with join, only after a field name
// (not empty, no space, no tab).
std::optional<std::size_t> item_line_colon(std::string_view line, bool join)
{
    const auto colon = item_colon(line);
    if (!colon || !join)
        return colon;
    const std::string_view name = trim_model(line.substr(0, *colon));
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos)
        return std::nullopt;
    return colon;
}

// Pass 2 by the format's rule.
void read_records(Model& model, const std::vector<std::string_view>& lines)
{
    Record document(model.names.size());
    for (std::string_view line : lines) {
        if (is_separator(line)) {
            model.records.push_back(document);
            document.assign(model.names.size(), std::nullopt);
            continue;
        }
        const auto colon = item_colon(line);
        if (!colon) {
            // Counted by its text before the first NUL, where the colon
            // search stops.
            if (!trim_model(line.substr(0, line.find('\0'))).empty())
                ++model.dropped_lines;
            continue;
        }
        const std::string_view value = trim_model(line.substr(*colon + 1));
        const auto slot = model.slot_of(trim_model(line.substr(0, *colon)));
        if (!value.empty() && slot)
            document[*slot] = std::string(value);
    }
}

// Pass 2 by the wrapped-lines rule.
void read_joined_records(Model& model, const std::vector<std::string_view>& lines)
{
    Record document(model.names.size());
    std::optional<std::size_t> slot; // of the value being joined
    std::string joined;
    const auto store = [&] {
        if (slot && !trim_model(joined).empty())
            document[*slot] = std::string(trim_model(joined));
        slot.reset();
    };
    for (std::string_view line : lines) {
        if (is_separator(line)) {
            store();
            model.records.push_back(document);
            document.assign(model.names.size(), std::nullopt);
            continue;
        }
        const auto colon = item_line_colon(line, true);
        if (!colon) {
            if (slot)
                joined.append("\r\n").append(line);
            continue;
        }
        store();
        slot = model.slot_of(trim_model(line.substr(0, *colon)));
        joined = line.substr(*colon + 1);
    }
}

Model run_model(std::string_view text, bool answer, bool join)
{
    Model model;
    const auto lines = split_lines(text);
    for (std::string_view line : lines) {
        const auto colon = item_line_colon(line, join);
        if (!colon)
            continue;
        const std::string_view name = trim_model(line.substr(0, *colon));
        if (model.slot_of(name))
            continue;
        if (model.names.size() == 256) {
            model.asked = true;
            if (!answer)
                model.outcome = Model::Outcome::cancelled;
            break;
        }
        model.names.push_back(name);
    }
    if (model.outcome == Model::Outcome::cancelled)
        return model;
    if (model.names.empty()) {
        model.outcome = Model::Outcome::no_data;
        return model;
    }
    if (join)
        read_joined_records(model, lines);
    else
        read_records(model, lines);
    return model;
}

// --- A CSV reader of its own: fields separated by ',', lines ended by CR LF,
// quoted fields with '"' doubled inside.

struct Field {
    std::string text;
    bool quoted = false;
};
using Row = std::vector<Field>;

std::vector<Row> read_csv(std::string_view csv)
{
    std::vector<Row> rows;
    std::size_t i = 0;
    while (i < csv.size()) {
        Row row;
        for (;;) {
            Field field;
            if (i < csv.size() && csv[i] == '"') {
                field.quoted = true;
                for (++i;; ++i) {
                    check(i < csv.size());
                    if (csv[i] != '"') {
                        field.text += csv[i];
                    } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
                        field.text += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                }
            } else {
                while (i < csv.size() && csv[i] != ',' && csv[i] != '\r') {
                    check(csv[i] != '"');
                    field.text += csv[i++];
                }
            }
            row.push_back(std::move(field));
            check(i < csv.size());
            if (csv[i] == ',') {
                ++i;
                continue;
            }
            check(csv.substr(i, 2) == "\r\n");
            i += 2;
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

struct Run {
    std::string csv;
    std::vector<std::string> events;
    std::int64_t dropped_lines = 0;
    bool operator==(const Run&) const = default;
};

// Output goes to a Sink: a MemorySink only goes forward; a MemoryFile can
// start over, so a run on it may go through its input once.
template <class Sink = MemorySink>
Run convert(std::string_view text, bool answer, tomrel32::ConversionBuffers buffers, bool join)
{
    MemorySource source(text);
    Sink sink;
    RecordingUi ui;
    ui.answers.push_back(answer);
    const tomrel32::ConversionResult result =
        ui.ended(tomrel32::convert_view_text(source, sink, ui, buffers, {.join_wrapped = join}));
    return {sink.bytes, ui.events, result.dropped_lines};
}

void check_against_model(const Model& model, const Run& run)
{
    const std::string& csv = run.csv;
    const std::vector<std::string>& events = run.events;
    std::vector<std::string> expected_events;
    if (model.asked)
        expected_events.emplace_back("limit question");
    switch (model.outcome) {
    case Model::Outcome::cancelled:
        check(csv.empty());
        expected_events.emplace_back("cancelled");
        check(events == expected_events);
        return;
    case Model::Outcome::no_data:
        check(csv.empty());
        check(events == std::vector<std::string>{"no data"});
        return;
    case Model::Outcome::completed:
        break;
    }
    check(run.dropped_lines == model.dropped_lines);
    expected_events.push_back("completed " + std::to_string(model.records.size()));
    check(events == expected_events);

    const std::vector<Row> rows = read_csv(csv);
    check(rows.size() == model.records.size() + 1);
    const std::size_t item_count = model.names.size();
    check(rows[0].size() == item_count);
    for (std::size_t slot = 0; slot < item_count; ++slot)
        check(rows[0][slot].quoted && rows[0][slot].text == model.names[slot]);
    for (std::size_t r = 0; r < model.records.size(); ++r) {
        const Row& row = rows[r + 1];
        check(row.size() == item_count);
        for (std::size_t slot = 0; slot < item_count; ++slot) {
            const auto& value = model.records[r][slot];
            const Field& field = row[slot];
            if (!value) {
                check(!field.quoted && field.text.empty());
                continue;
            }
            check(field.text == *value);
            const bool bare = value->find_first_of(std::string_view(",\0", 2)) == std::string_view::npos &&
                              tomrel32::is_numeric(*value);
            check(field.quoted != bare);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool answer = (data[0] & 1) != 0;
    // Buffers of a megabyte cost more to set up under the sanitizers than the
    // conversion itself; a few kilobytes hold every line of most inputs. The
    // roomy run is one chunk on one worker; the tiny one splits the input
    // into chunks of 1 to 94 bytes on two workers (a chunk costs the two
    // threads a hand-over each, so the smallest are the rarer).
    const tomrel32::ConversionBuffers roomy{4096, 4096, {tomrel32::ChunkPlan::default_chunk_size, 1}};
    const tomrel32::ConversionBuffers tiny{1u + ((data[0] >> 1) & 7u), 1u + (data[0] >> 4),
                                           {1u + 3u * (data[0] >> 3), 2}};
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const Run plain = convert(text, answer, roomy, false);
    check_against_model(run_model(text, answer, false), plain);
    const Run joined = convert(text, answer, roomy, true);
    check_against_model(run_model(text, answer, true), joined);

    // The answer bit picks the rule of the tiny run as well.
    check(convert(text, answer, tiny, answer) == (answer ? joined : plain));
    // One pass where the first tiny chunk's names are all, two after
    // starting over where they are not: the same run either way.
    check(convert<MemoryFile>(text, answer, tiny, false) == plain);
    return 0;
}
