#include "conversion.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_text.h"
#include "chunk_runner.h"
#include "document_values.h"
#include "file_error.h"
#include "instruction_set.h"
#include "item_table.h"
#include "run_progress.h"
#include "uk_fun01.h"
#include "wrapped_values.h"

// How the two passes go, and why they are fast.
//
// Each pass splits the input into chunks of whole documents (4 MiB or a
// little more) and converts them side by side, one worker thread per
// processor the process may run on (chunk_runner.h). The run's thread only
// hands on what the chunks give, in input order: pass 1's names, pass 2's
// output bytes.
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
//
// Most exports give every document the same items, so the names of the
// first chunk are usually all the input's names. Where the output can start
// over (a file can, a pipe cannot), a run takes them for the table, writes
// the header and goes straight on to pass 2, which then looks up every name
// a line gives, as pass 1 would take it. At the first name the table lacks,
// the output starts over and the run is made again in two passes; either way
// the output's bytes are the same. The input is then read about once, not
// twice.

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
        if (items.match_line_start(line).slot != ItemTable::not_found)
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

// Where a name search writes: it gives no output.
class NoOutput final : public ByteSink {
public:
    void write(const char*, std::size_t) override {}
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
    std::string name;
    std::string field;
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        if (slot > 0)
            csv.field_separator();
        // Padded, as the writer reads and writes (byte_text.h).
        name.assign(items.name(slot)).append(line_padding, '\0');
        const std::string_view text(name.data(), items.name(slot).size());
        const FieldForm form = quoted_form(text);
        field.resize(form.size_for(text.size()) + line_padding);
        field.resize(static_cast<std::size_t>(write_field(field.data(), text, form) - field.data()));
        csv.field(field);
    }
    csv.end_line();
    csv.flush();
}

// How pass 2 minds the names of lines that give it no value: not at all when
// the table holds every name of the input, as after a whole first pass.
struct NoNameWatch {
    static constexpr bool watching = false;
    void note_unknown() const {}
    bool saw_unknown() const { return false; }
};

// When the table holds the names of the input's first chunk only, every name
// a line gives, as a first pass would take it, is looked up: one the table
// does not hold means the table was not the input's. The reader tells it the
// names of the lines it gathers only in part (spanning_line.h).
class NameWatch final : public ValueNames {
public:
    static constexpr bool watching = true;
    explicit NameWatch(const ItemTable& items) : items_(items) {}

    // Whether the table holds name; noted when it does not.
    bool knows(std::string_view name) const
    {
        if (items_.find(name) != ItemTable::not_found)
            return true;
        note_unknown();
        return false;
    }
    // A line named an item the table does not hold.
    void note_unknown() const { unknown_seen_ = true; }
    bool saw_unknown() const { return unknown_seen_; }
    void forget_unknown() { unknown_seen_ = false; }
    bool keeps_values_of(std::string_view name) const override { return knows(name); }

private:
    const ItemTable& items_;
    // Set by the reader's calls, which the interface makes const.
    mutable bool unknown_seen_ = false;
};

// An item line's slot and trimmed value; false for a line without ':', with
// an empty value (which never clears one given earlier in the document), or
// with a name beyond the limit.
template <class Watch>
bool read_item_value(std::string_view line, const ItemTable& items, const Watch& watch, std::size_t& slot,
                     std::string_view& value)
{
    const ItemTable::LineItem known = items.match_line_start(line);
    slot = known.slot;
    const std::size_t colon = slot != ItemTable::not_found ? known.colon : find_item_colon(line);
    if (colon == std::string_view::npos)
        return false;
    value = trim(after(line, colon));
    if (slot == ItemTable::not_found && (Watch::watching || !value.empty())) {
        const std::string_view name = trim(before(line, colon));
        slot = items.find(name);
        if (slot == ItemTable::not_found) {
            watch.note_unknown();
            return false;
        }
    }
    return !value.empty();
}

// Whether the name a separator line gives after its form feed, if any, is
// known: pass 2 takes nothing else from such a line.
template <class Watch>
bool knows_separator_name(std::string_view line, const Watch& watch)
{
    if constexpr (Watch::watching) {
        const std::size_t colon = find_item_colon(line);
        return colon == std::string_view::npos || watch.knows(trim(before(line, colon)));
    }
    return true;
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
// lines (counted in dropped when they hold text). False when the watch saw a
// name the table does not hold: the chunk's records stop at the document
// before it.
template <class Watch>
bool write_records(LineReader& lines, const ItemTable& items, DocumentValues& values, CsvWriter& csv,
                   std::int64_t& records, std::int64_t& dropped, const Watch& watch)
{
    std::string_view line;
    while (lines.next(line)) {
        if (is_separator_line(line)) {
            if (!knows_separator_name(line, watch) || watch.saw_unknown())
                return false;
            ++records;
            values.write_record(csv);
            continue;
        }
        std::size_t slot;
        std::string_view value;
        if (read_item_value(line, items, watch, slot, value))
            values.store(slot, value, &lines);
        else if (dropped_text(line))
            ++dropped;
    }
    return !watch.saw_unknown();
}

#if defined(TOMREL32_WIDE_BLOCKS)
// Pass 2's line loop is most of a run's work. This copy of it, everything it
// calls inlined, is compiled for AVX2 with the bit instructions (BMI, BMI2):
// three-operand compares, and shifts and bit searches that leave the flags
// alone, take a few per cent off every line.
template <class Watch>
[[gnu::target(TOMREL32_AVX2_TARGET), gnu::flatten]] bool
write_records_avx2(LineReader& lines, const ItemTable& items, DocumentValues& values, CsvWriter& csv,
                   std::int64_t& records, std::int64_t& dropped, const Watch& watch)
{
    return write_records(lines, items, values, csv, records, dropped, watch);
}
#endif

// write_records in the copy for the run's instruction set.
template <class Watch>
bool write_records_in([[maybe_unused]] InstructionSet set, LineReader& lines, const ItemTable& items,
                      DocumentValues& values, CsvWriter& csv, std::int64_t& records, std::int64_t& dropped,
                      const Watch& watch)
{
#if defined(TOMREL32_WIDE_BLOCKS)
    if (set >= InstructionSet::avx2)
        return write_records_avx2(lines, items, values, csv, records, dropped, watch);
#endif
    return write_records(lines, items, values, csv, records, dropped, watch);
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

// Whether pass 2 has a table of every name of the input, or must watch for
// names it does not hold.
enum class TableScope { whole_input, first_chunk };

// Pass 2 on a worker: each chunk's records written to the chunk's output.
class RecordWriting final : public ChunkWork {
public:
    RecordWriting(const ItemTable& items, TableScope scope, unsigned workers, std::size_t write_buffer_size,
                  ConversionOptions options)
        : items_(items),
          table_names_(items),
          scope_(scope),
          options_(options),
          decimal_separator_(locale_decimal_separator()),
          write_buffer_size_(write_buffer_size),
          workers_(workers)
    {
    }

    // False, with the chunk's records written up to the document before it,
    // at a name that a table of the first chunk's names does not hold.
    bool run(unsigned worker, LineReader& lines, BufferSink& output, ChunkReport& report) override
    {
        Worker& w = workers_[worker];
        if (!w.csv) {
            w.values = std::make_unique<DocumentValues>(items_.size(), decimal_separator_);
            w.csv = std::make_unique<CsvWriter>(w.chunk_output, write_buffer_size_);
            w.watch = std::make_unique<NameWatch>(items_);
        }
        const ChunkOutput::Lent lent(w.chunk_output, output);
        bool whole_chunk = true;
        if (options_.join_wrapped) {
            write_joined_records(lines, items_, *w.values, *w.csv, report.records);
        } else if (scope_ == TableScope::whole_input) {
            lines.set_gathering(Gathering::item_line_or_separator, &table_names_);
            write_records_in(instruction_set_, lines, items_, *w.values, *w.csv, report.records, report.dropped_lines,
                             NoNameWatch{});
        } else {
            lines.set_gathering(Gathering::item_line_or_separator, w.watch.get());
            w.watch->forget_unknown();
            whole_chunk = write_records_in(instruction_set_, lines, items_, *w.values, *w.csv, report.records,
                                           report.dropped_lines, *w.watch);
        }
        w.csv->flush();
        return whole_chunk;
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
        std::unique_ptr<NameWatch> watch;
    };

    const ItemTable& items_;
    const TableNames table_names_;
    const TableScope scope_;
    const ConversionOptions options_;
    const InstructionSet instruction_set_ = chosen_instruction_set();
    const std::string decimal_separator_;
    const std::size_t write_buffer_size_;
    std::vector<Worker> workers_;
};

// The records written and the lines dropped; not complete when a name the
// table does not hold stopped the pass.
struct Pass2Result {
    bool complete = true;
    std::int64_t records = 0;
    std::int64_t dropped_lines = 0;
};

Pass2Result write_all_records(RandomAccessSource& input, const ItemTable& items, TableScope scope, ByteSink& output,
                              ConvUi& ui, const ConversionBuffers& buffers, ConversionOptions options)
{
    // Counted once for both: the processors the process may run on can
    // change while it runs, and each worker needs its writer.
    ChunkPlan plan = buffers.chunks;
    plan.workers = ChunkRunner::worker_count(plan);
    RecordWriting writing(items, scope, plan.workers, buffers.write, options);
    ChunkRunner runner(input, plan, writing, buffers.read);
    Pass2Result result;
    runner.run(output, ui, [&](const ChunkReport& report) {
        result.complete = report.end != ChunkEnd::stopped;
        result.records += report.records;
        result.dropped_lines += report.dropped_lines;
        return result.complete;
    });
    return result;
}

ConversionResult convert_in_two_passes(CountingSource& input, ByteSink& output, ConvUi& ui,
                                       const ConversionBuffers& buffers, ConversionOptions options)
{
    ItemTable items;
    input.begin_run(2);
    input.begin_pass();
    switch (Pass1(input, items, ui, buffers, options).run()) {
    case Pass1Result::cancelled: return {ConversionOutcome::cancelled};
    case Pass1Result::no_names: return {ConversionOutcome::no_data};
    case Pass1Result::names_found: break;
    }

    write_header(items, output, buffers.write);
    input.begin_pass();
    const Pass2Result written = write_all_records(input, items, TableScope::whole_input, output, ui, buffers, options);
    return {ConversionOutcome::completed, written.records, written.dropped_lines};
}

// The name search on the input's first chunk alone: the chunk always ends
// stopped, so that no worker takes another.
class FirstChunkNameSearch final : public ChunkWork {
public:
    bool run(unsigned worker, LineReader& lines, BufferSink& output, ChunkReport& report) override
    {
        all_names_kept_ = search_.run(worker, lines, output, report);
        return false;
    }
    // Whether the chunk's table held every name of the chunk.
    bool all_names_kept() const { return all_names_kept_; }

private:
    NameSearch search_{false};
    bool all_names_kept_ = false;
};

// Fills items with the names of the input's first chunk, searched by one
// worker; false when it holds none, or more than the table holds.
bool learn_first_chunk_names(RandomAccessSource& input, ItemTable& items, ConvUi& ui, const ConversionBuffers& buffers)
{
    FirstChunkNameSearch search;
    ChunkPlan one_worker = buffers.chunks;
    one_worker.workers = 1;
    ChunkRunner runner(input, one_worker, search, buffers.read);
    NoOutput no_output;
    runner.run(no_output, ui, [&](const ChunkReport& report) {
        if (search.all_names_kept())
            for_each_name(report.names, [&](std::string_view name) { items.add(name); });
        return false;
    });
    return items.size() > 0;
}

// One pass instead of two, where the names of the input's first chunk are
// all the input's names, as in an export whose documents share their items:
// the header is written from the first chunk's names and the records follow
// in the same pass, which stops at the first name the table does not hold.
// Empty when the run must be made again in two passes: the first chunk holds
// no name or too many, the pass stopped, or a file error stopped it (the run
// in two passes meets it again, and ends as it always did).
std::optional<ConversionResult> convert_in_one_pass(CountingSource& input, ByteSink& output, ConvUi& ui,
                                                    const ConversionBuffers& buffers)
{
    try {
        ItemTable items;
        input.begin_run(1);
        if (!learn_first_chunk_names(input, items, ui, buffers))
            return std::nullopt;
        write_header(items, output, buffers.write);
        input.begin_pass();
        const Pass2Result written = write_all_records(input, items, TableScope::first_chunk, output, ui, buffers, {});
        if (!written.complete)
            return std::nullopt;
        return ConversionResult{ConversionOutcome::completed, written.records, written.dropped_lines};
    } catch (const FileError&) {
        return std::nullopt;
    }
}

} // namespace

ConversionResult convert_view_text(RandomAccessSource& file, ByteSink& output, ConvUi& run_ui,
                                   ConversionBuffers buffers, ConversionOptions options)
{
    // The user interface hears how far each pass has read.
    CountingSource input(file);
    ProgressUi ui(run_ui, input);
    if (output.can_start_over() && !options.join_wrapped) {
        if (std::optional<ConversionResult> result = convert_in_one_pass(input, output, ui, buffers))
            return *result;
        output.start_over();
    }
    return convert_in_two_passes(input, output, ui, buffers, options);
}

} // namespace tomrel32
