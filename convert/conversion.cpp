#include "conversion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_text.h"
#include "chunk_runner.h"
#include "document_values.h"
#include "item_table.h"
#include "run_progress.h"
#include "uk_fun01.h"
#include "wrapped_values.h"

// How the two passes go, and why they are fast.
//
// Each pass splits the input into chunks of whole documents (4 MiB or a
// little more) and converts them side by side, one worker thread per
// processor (chunk_runner.h). The run's thread only hands on what the
// chunks give, in input order: pass 1's names, pass 2's output bytes.
//
// A worker's reader (line_reader.h) takes its chunk a buffer fill at a
// time (memory_limits.h) and indexes its CR bytes in one pass, sixty-four
// bytes at a time; a line is then a pair of indexes into the fill, with no
// search of its own. A line that spans two fills is gathered in a room of
// its own, only as far as the pass can use it (spanning_line.h).
//
// Pass 1 looks at every line for a name: the chunk's item table first tries
// the names it knows against the line's first bytes (most item lines are
// "Name: value", the name exactly as stored); only a line that matches none
// is searched for its ':' and trimmed, and a new name is appended. The
// chunks' names, merged in input order, are the names in order of first
// appearance.
//
// Pass 2 does the same for each item line's slot, trims the value, decides
// its written form (one search for '"' and NUL, the numeric test only for a
// value that can begin a number) and keeps it in the document's arena in
// that form. A separator line writes the record in place in the CSV
// writer's buffer: the fields copied thirty-two bytes at a time.
//
// Everything searched or copied in blocks relies on the padding rule
// (byte_text.h): every line and value is followed by line_padding readable
// bytes, so no block needs a byte-by-byte tail.

namespace tomrel32 {

namespace {

// Looks at a chunk's lines for names not yet in items and appends them in
// order of first appearance; stops at the first name that finds the table
// full (the name not added) and then returns false.
// Every line, separator lines included, may add a name (Trim takes the form
// feed off a separator line's name); with field_names_only, only a line
// that is an item line by the wrapped-lines rule (wrapped_values.h).
bool learn_names(LineReader& lines, ItemTable& items, bool field_names_only)
{
    std::string_view line;
    while (lines.next(line)) {
        // A known name begins no separator line: stored names are trimmed.
        if (items.match_line_start(line) != ItemTable::not_found)
            continue;
        const std::size_t colon = find_item_colon(line);
        if (colon != std::string_view::npos) {
            const std::string_view name = trim(before(line, colon));
            if ((!field_names_only || is_field_name(name)) && items.find(name) == ItemTable::not_found) {
                if (items.size() == ItemTable::capacity)
                    return false;
                items.add(name);
            }
        }
    }
    return true;
}

// A chunk's names, in one string: each followed by a NUL, which no name
// holds, and the last by line_padding more, so that every name is a padded
// view (byte_text.h).
void keep_names(const ItemTable& items, std::string& names)
{
    for (std::size_t slot = 0; slot < items.size(); ++slot)
        names.append(items.name(slot)).push_back('\0');
    names.append(line_padding, '\0');
}

template <class Visit>
void for_each_name(const std::string& names, Visit visit)
{
    const std::size_t end = names.size() - line_padding;
    for (std::size_t pos = 0; pos < end;) {
        const std::size_t nul = names.find('\0', pos);
        visit(std::string_view(names).substr(pos, nul - pos));
        pos = nul + 1;
    }
}

// Pass 1 on a worker: each chunk's names in a table of its own.
class NameSearch final : public ChunkWork {
public:
    explicit NameSearch(bool field_names_only) : field_names_only_(field_names_only) {}

    bool run(unsigned /*worker*/, LineReader& lines, BufferSink& /*output*/, ChunkReport& report) override
    {
        // Pass 1 needs no line past its name.
        lines.set_gathering(Gathering::through_item_colon);
        ItemTable chunk_items;
        const bool read_all = learn_names(lines, chunk_items, field_names_only_);
        keep_names(chunk_items, report.names);
        return read_all;
    }

private:
    const bool field_names_only_;
};

enum class Pass1Result { names_found, no_names, cancelled };

class Pass1 {
public:
    Pass1(RandomAccessSource& input, ItemTable& items, ConvUi& ui, const ConversionBuffers& buffers,
          ConversionOptions options)
        : input_(input), items_(items), ui_(ui), buffers_(buffers), options_(options)
    {
    }

    // Merges the chunks' names in input order: the same names, in the same
    // order, as one search from the first line, and the limit question at
    // the same name.
    Pass1Result run()
    {
        NameSearch search(options_.join_wrapped);
        ChunkRunner runner(input_, buffers_.chunks, search, buffers_.read);
        NoOutput no_output;
        runner.run(no_output, ui_, [&](const ChunkReport& report) { return merge(report); });
        if (cancelled_)
            return Pass1Result::cancelled;
        return items_.size() == 0 ? Pass1Result::no_names : Pass1Result::names_found;
    }

private:
    class NoOutput final : public ByteSink {
    public:
        void write(const char*, std::size_t) override {}
    };

    // False when the search is over: the limit was met.
    bool merge(const ChunkReport& report)
    {
        bool full = false;
        for_each_name(report.names, [&](std::string_view name) {
            if (!full && items_.find(name) == ItemTable::not_found) {
                if (items_.size() == ItemTable::capacity)
                    full = true;
                else
                    items_.add(name);
            }
        });
        // A chunk stops at the first name its own table cannot hold. This
        // table now holds the chunk's 256 names, and so no other, or has met
        // the limit already: that name is one too many here as well.
        if (report.end == ChunkEnd::stopped)
            full = true;
        if (!full)
            return true;
        // The rest of the input is not searched for names.
        cancelled_ = !ui_.go_past_item_limit();
        return false;
    }

    RandomAccessSource& input_;
    ItemTable& items_;
    ConvUi& ui_;
    const ConversionBuffers& buffers_;
    const ConversionOptions options_;
    bool cancelled_ = false;
};

void write_header(const ItemTable& items, ByteSink& output, std::size_t buffer_size)
{
    CsvWriter csv(output, buffer_size);
    std::string field;
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        if (slot > 0)
            csv.field_separator();
        const std::string& name = items.name(slot);
        field.resize(quoted_size(name));
        write_quoted(field.data(), name);
        csv.field(field);
    }
    csv.end_line();
    csv.flush();
}

// An item line's slot and trimmed value; false for a line without ':', with
// an empty value (which never clears one given earlier in the document), or
// with a name beyond the limit.
bool read_item_value(std::string_view line, const ItemTable& items, std::size_t& slot, std::string_view& value)
{
    slot = items.match_line_start(line);
    const std::size_t colon = slot != ItemTable::not_found ? items.name(slot).size() : find_item_colon(line);
    if (colon == std::string_view::npos)
        return false;
    value = trim(after(line, colon));
    if (value.empty())
        return false;
    if (slot == ItemTable::not_found)
        slot = items.find(trim(before(line, colon)));
    return slot != ItemTable::not_found;
}

// Whether a line that gave no value held text all the same: a line that is
// no item line and holds more than trimmed bytes before its first NUL (as far
// as the colon search reads it, and so as far as pass 2 gathers such a line).
bool dropped_text(std::string_view line)
{
    const std::size_t hit = find_either_in_padded(line, ':', '\0');
    if (hit != std::string_view::npos && line[hit] == ':')
        return false;
    return !trim(hit == std::string_view::npos ? line : before(line, hit)).empty();
}

// One record per separator line of a chunk; values gathered after the last
// separator line of the input are dropped, and so are lines that are not item
// lines (counted in dropped when they hold text).
void write_records(LineReader& lines, const ItemTable& items, DocumentValues& values, CsvWriter& csv,
                   std::int64_t& records, std::int64_t& dropped)
{
    std::string_view line;
    while (lines.next(line)) {
        if (is_separator_line(line)) {
            ++records;
            values.write_record(csv);
            continue;
        }
        std::size_t slot;
        std::string_view value;
        if (read_item_value(line, items, slot, value))
            values.store(slot, value, &lines);
        else if (dropped_text(line))
            ++dropped;
    }
}

// Pass 2 keeps the values of the table's names: a value given for a name
// beyond the limit streams past.
class TableNames final : public ValueNames {
public:
    explicit TableNames(const ItemTable& items) : items_(items) {}
    bool keeps_values_of(std::string_view name) const override { return items_.find(name) != ItemTable::not_found; }

private:
    const ItemTable& items_;
};

// Pass 2 on a worker: each chunk's records written to the chunk's output.
class RecordWriting final : public ChunkWork {
public:
    RecordWriting(const ItemTable& items, unsigned workers, std::size_t write_buffer_size, ConversionOptions options)
        : items_(items),
          table_names_(items),
          options_(options),
          decimal_separator_(locale_decimal_separator()),
          write_buffer_size_(write_buffer_size),
          workers_(workers)
    {
    }

    bool run(unsigned worker, LineReader& lines, BufferSink& output, ChunkReport& report) override
    {
        Worker& w = workers_[worker];
        if (!w.csv) {
            w.values = std::make_unique<DocumentValues>(items_.size(), decimal_separator_);
            w.csv = std::make_unique<CsvWriter>(w.chunk_output, write_buffer_size_);
        }
        const ChunkOutput::Lent lent(w.chunk_output, output);
        if (options_.join_wrapped) {
            write_joined_records(lines, items_, *w.values, *w.csv, report.records);
        } else {
            lines.set_gathering(Gathering::item_line_or_separator, &table_names_);
            write_records(lines, items_, *w.values, *w.csv, report.records, report.dropped_lines);
        }
        w.csv->flush();
        return true;
    }

private:
    // Where a worker's CSV writer writes: the output of the chunk it runs,
    // lent for that run only, so the writer, which lives from chunk to
    // chunk, holds no reference to the runner's sinks.
    class ChunkOutput final : public BufferSink {
    public:
        class Lent {
        public:
            Lent(ChunkOutput& to, BufferSink& output) : to_(to) { to_.output_ = &output; }
            ~Lent() { to_.output_ = nullptr; }
            Lent(const Lent&) = delete;
            Lent& operator=(const Lent&) = delete;

        private:
            ChunkOutput& to_;
        };
        void write(const char* data, std::size_t size) override { output_->write(data, size); }
        void take(ByteBuffer& buffer, std::size_t size) override { output_->take(buffer, size); }

    private:
        BufferSink* output_ = nullptr;
    };

    struct Worker {
        ChunkOutput chunk_output;
        std::unique_ptr<DocumentValues> values;
        std::unique_ptr<CsvWriter> csv;
    };

    const ItemTable& items_;
    const TableNames table_names_;
    const ConversionOptions options_;
    const std::string decimal_separator_;
    const std::size_t write_buffer_size_;
    std::vector<Worker> workers_;
};

// The records written and the lines dropped.
struct Pass2Result {
    std::int64_t records = 0;
    std::int64_t dropped_lines = 0;
};

Pass2Result write_all_records(RandomAccessSource& input, const ItemTable& items, ByteSink& output, ConvUi& ui,
                              const ConversionBuffers& buffers, ConversionOptions options)
{
    RecordWriting writing(items, ChunkRunner::worker_count(buffers.chunks), buffers.write, options);
    ChunkRunner runner(input, buffers.chunks, writing, buffers.read);
    Pass2Result result;
    runner.run(output, ui, [&](const ChunkReport& report) {
        result.records += report.records;
        result.dropped_lines += report.dropped_lines;
        return true;
    });
    return result;
}

} // namespace

ConversionResult convert_view_text(RandomAccessSource& file, ByteSink& output, ConvUi& run_ui,
                                   ConversionBuffers buffers, ConversionOptions options)
{
    // The user interface hears how far each pass has read.
    CountingSource input(file);
    ProgressUi ui(run_ui, input);
    ItemTable items;
    input.begin_pass();
    switch (Pass1(input, items, ui, buffers, options).run()) {
    case Pass1Result::cancelled: return {ConversionOutcome::cancelled};
    case Pass1Result::no_names: return {ConversionOutcome::no_data};
    case Pass1Result::names_found: break;
    }

    write_header(items, output, buffers.write);
    input.begin_pass();
    const Pass2Result written = write_all_records(input, items, output, ui, buffers, options);
    return {ConversionOutcome::completed, written.records, written.dropped_lines};
}

} // namespace tomrel32
