#include "conversion.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_text.h"
#include "chunk_runner.h"
#include "document_values.h"
#include "file_error.h"
#include "instruction_set.h"
#include "item_line_scanner.h"
#include "item_table.h"
#include "memory_limits.h"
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
// time (memory_limits.h) and indexes its line ends in one pass, sixty-four
// bytes at a time; a line is then a pair of indexes into the fill, with no
// search of its own. The item line scanner (item_line_scanner.h) is the one
// reader of the format's item-line rules: every pass takes its lines from
// it, as reports of what each line gives. It reads a line inside one fill
// where it lies; a line that spans fills is fed to it a piece at a time, and
// it holds of it only what its report needs.
//
// Pass 1 looks at every line for a name: the scanner first tries the names
// of the chunk's item table against the line's first bytes (most item lines
// are "Name: value", the name exactly as stored); only a line that matches
// none is searched for its ':' and trimmed, and a new name is appended. The
// chunks' names, merged in input order, are the names in order of first
// appearance.
//
// Pass 2 takes each item line's slot the same way, with its trimmed value,
// decides the value's written form (one search for '"' and NUL, the numeric test only for a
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
//
// Words used here in a sense of their own:
// - fill: the bytes one read puts in a line reader's buffer; a line inside
//   one fill is read where it lies, a longer one comes in pieces.
// - room: memory a line, a value or a CSV buffer is held in (byte_buffer.h);
//   a large value keeps the room of the line it came in rather than a copy.
// - gives nothing: a line from which its pass takes nothing (a value the
//   pass does not read, a line with no item): it streams past, held nowhere.
// - chunk edge: where one chunk ends and the next begins, after a separator
//   line (chunk_edges.h).
// - turn: the chunks' output is written in input order; a chunk whose turn
//   it is has its output written now, the others' waits.
// - lent: output handed on without a copy (a CSV buffer, a large value's
//   room); its worker waits until the run's thread has written it.

namespace tomrel32 {

namespace {

// Looks at a chunk's lines for names not yet in items (the scanner's table)
// and appends them in order of first appearance; stops at the first name
// that finds the table full (the name not added) and then returns false.
// Every line, separator lines included, may add a name (Trim takes the form
// feed off a separator line's name).
[[gnu::flatten]] bool learn_names(ItemLineScanner& lines, ItemTable& items)
{
    ItemLine line;
    while (lines.next<ValueReading::none>(line)) {
        if (!line.has_name || line.slot != ItemTable::not_found)
            continue;
        if (items.size() == ItemTable::capacity)
            return false;
        items.add(line.name, &lines);
    }
    return true;
}

// Pass 1 on a worker: each chunk's names in a table of its own.
class NameSearch final : public ChunkWork {
public:
    explicit NameSearch(ItemRule rule) : rule_(rule) {}

    bool run(unsigned /*worker*/, LineReader& lines, BufferSink& /*output*/, ChunkReport& report) override
    {
        ItemTable chunk_items;
        bool read_all;
        {
            // Pass 1 needs no line past its name. The scanner's room is
            // given back before the names are handed on (a long name took
            // the room it was read into with it).
            ItemLineScanner scanner(lines, rule_, chunk_items);
            read_all = learn_names(scanner, chunk_items);
        }
        report.names = std::move(chunk_items).take_names();
        return read_all;
    }

private:
    const ItemRule rule_;
};

// Where a name search writes: it gives no output.
class NoOutput final : public ByteSink {
public:
    void write(const char*, std::size_t) override {}
};

// Which lines name an item under the run's options.
ItemRule item_rule(ConversionOptions options)
{
    return options.join_wrapped ? ItemRule::field_names : ItemRule::format;
}

// Which bytes end a line under the run's options.
LineEnds line_ends(ConversionOptions options) { return options.lf_line_ends ? LineEnds::cr_or_lf : LineEnds::cr; }

enum class Pass1Result { names_found, no_names, cancelled };

class Pass1 {
public:
    Pass1(RunInput& input, ItemTable& items, ConvUi& ui, const ConversionBuffers& buffers,
          ConversionOptions options)
        : input_(input), items_(items), ui_(ui), buffers_(buffers), options_(options)
    {
    }

    // Merges the chunks' names in input order: the same names, in the same
    // order, as one search from the first line, and the limit question at
    // the same name.
    Pass1Result run()
    {
        NameSearch search(item_rule(options_));
        ChunkRunner runner(input_, buffers_.chunks, search, buffers_.read, line_ends(options_));
        NoOutput no_output;
        runner.run(no_output, ui_, [&](ChunkReport& report) { return merge(report); });
        if (cancelled_)
            return Pass1Result::cancelled;
        return items_.size() == 0 ? Pass1Result::no_names : Pass1Result::names_found;
    }
    // Once run: whether the input held an LF but no line end.
    bool lf_without_line_end() const { return lf_without_line_end_; }

private:
    // Takes the chunk's names this table lacks. False when the search is
    // over: the limit was met.
    bool merge(ChunkReport& report)
    {
        input_.hand_on(report.input_end);
        lf_without_line_end_ = lf_without_line_end_ || report.lf_without_line_end;
        bool full = false;
        for (ItemName& name : report.names) {
            if (items_.find(name.text()) != ItemTable::not_found)
                continue;
            if (items_.size() == ItemTable::capacity) {
                full = true;
                break;
            }
            items_.add(std::move(name));
        }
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

    RunInput& input_;
    ItemTable& items_;
    ConvUi& ui_;
    const ConversionBuffers& buffers_;
    const ConversionOptions options_;
    bool cancelled_ = false;
    bool lf_without_line_end_ = false;
};

// A name's quoted form, a piece at a time, so that a long name is not held
// again in that form: a '"' is doubled wherever it stands, so the pieces'
// quoted forms, each without its enclosing quotes, make the whole's.
class QuotedNames {
public:
    void write(std::string_view name, CsvWriter& csv)
    {
        const std::string_view quote(&csv::quote, 1);
        csv.field(quote);
        for (std::size_t at = 0; at < name.size(); at += piece_size) {
            // Padded, as the writer reads and writes (byte_text.h).
            piece_.assign(name.substr(at, piece_size)).append(line_padding, '\0');
            const std::string_view text(piece_.data(), piece_.size() - line_padding);
            const FieldForm form = quoted_form(text);
            field_.resize(form.size_for(text.size()) + line_padding);
            const char* const end = write_field(field_.data(), text, form);
            csv.field(std::string_view(field_.data() + 1, static_cast<std::size_t>(end - field_.data()) - 2));
        }
        csv.field(quote);
    }

private:
    static constexpr std::size_t piece_size = 64 * memory_limits::KiB;
    std::string piece_;
    std::string field_;
};

void write_header(const ItemTable& items, ByteSink& output, std::size_t buffer_size)
{
    CsvWriter csv(output, buffer_size);
    QuotedNames quoted;
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        if (slot > 0)
            csv.field_separator();
        quoted.write(items.name(slot), csv);
    }
    csv.end_line();
    csv.flush();
}

// How pass 2 minds the names lines give: not at all when the table holds
// every name of the input, as after a whole first pass.
struct NoNameWatch {
    static constexpr bool watching = false;
    void note_unknown() {}
    bool saw_unknown() const { return false; }
};

// When the table holds the names of the input's first chunk only, every name
// a line gives, as a first pass would take it, is looked up: one the table
// does not hold means the table was not the input's.
class NameWatch {
public:
    static constexpr bool watching = true;
    void note_unknown() { unknown_seen_ = true; }
    bool saw_unknown() const { return unknown_seen_; }

private:
    bool unknown_seen_ = false;
};

// One record per separator line of a chunk; values gathered after the last
// separator line of the input are dropped, and so are empty values (they
// never clear one given earlier in the document), values of names beyond the
// limit, and lines that are not item lines (counted in dropped when they
// hold text). False when the watch saw a name the table does not hold: the
// chunk's records stop at the document before it.
template <class Watch>
bool write_records(ItemLineScanner& lines, DocumentValues& values, CsvWriter& csv, std::int64_t& records,
                   std::int64_t& dropped, Watch& watch)
{
    ItemLine line;
    while (lines.next<ValueReading::trimmed>(line)) {
        switch (line.kind) {
        case LineKind::separator:
            if constexpr (Watch::watching) {
                if (line.has_name && line.slot == ItemTable::not_found)
                    return false;
            }
            if (watch.saw_unknown())
                return false;
            ++records;
            values.write_record(csv);
            break;
        case LineKind::item:
            // A value of a name the table lacks is empty.
            if (!line.value.empty())
                values.store(line.slot, line.value, &lines);
            else if (line.slot == ItemTable::not_found)
                watch.note_unknown();
            break;
        case LineKind::other: dropped += line.held_text; break;
        }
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
write_records_avx2(ItemLineScanner& lines, DocumentValues& values, CsvWriter& csv, std::int64_t& records,
                   std::int64_t& dropped, Watch& watch)
{
    return write_records(lines, values, csv, records, dropped, watch);
}
#endif

// write_records in the copy for the run's instruction set.
template <class Watch>
bool write_records_in([[maybe_unused]] InstructionSet set, ItemLineScanner& lines, DocumentValues& values,
                      CsvWriter& csv, std::int64_t& records, std::int64_t& dropped, Watch& watch)
{
#if defined(TOMREL32_WIDE_BLOCKS)
    if (set >= InstructionSet::avx2)
        return write_records_avx2(lines, values, csv, records, dropped, watch);
#endif
    return write_records(lines, values, csv, records, dropped, watch);
}

// Whether pass 2 has a table of every name of the input, or must watch for
// names it does not hold.
enum class TableScope { whole_input, first_chunk };

// Pass 2 on a worker: each chunk's records written to the chunk's output.
class RecordWriting final : public ChunkWork {
public:
    RecordWriting(const ItemTable& items, TableScope scope, unsigned workers, std::size_t write_buffer_size,
                  ConversionOptions options)
        : items_(items),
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
        }
        const ChunkOutput::Lent lent(w.chunk_output, output);
        const std::int64_t replaced_before = w.values->replaced_values();
        bool whole_chunk = true;
        if (options_.join_wrapped) {
            write_joined_records(lines, items_, *w.values, *w.csv, report.records);
        } else if (scope_ == TableScope::whole_input) {
            ItemLineScanner scanner(lines, ItemRule::format, items_);
            NoNameWatch no_watch;
            write_records_in(instruction_set_, scanner, *w.values, *w.csv, report.records, report.dropped_lines,
                             no_watch);
        } else {
            ItemLineScanner scanner(lines, ItemRule::format, items_);
            NameWatch watch;
            whole_chunk = write_records_in(instruction_set_, scanner, *w.values, *w.csv, report.records,
                                           report.dropped_lines, watch);
        }
        w.csv->flush();
        report.replaced_values = w.values->replaced_values() - replaced_before;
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
    };

    const ItemTable& items_;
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
    std::int64_t replaced_values = 0;
    bool lf_without_line_end = false;
};

Pass2Result write_all_records(RunInput& input, const ItemTable& items, TableScope scope, ByteSink& output,
                              ConvUi& ui, const ConversionBuffers& buffers, ConversionOptions options)
{
    // Counted once for both: the processors the process may run on can
    // change while it runs, and each worker needs its writer.
    ChunkPlan plan = buffers.chunks;
    plan.workers = ChunkRunner::worker_count(plan);
    RecordWriting writing(items, scope, plan.workers, buffers.write, options);
    ChunkRunner runner(input, plan, writing, buffers.read, line_ends(options));
    Pass2Result result;
    runner.run(output, ui, [&](const ChunkReport& report) {
        result.complete = report.end != ChunkEnd::stopped;
        input.hand_on(report.input_end);
        result.records += report.records;
        result.dropped_lines += report.dropped_lines;
        result.replaced_values += report.replaced_values;
        result.lf_without_line_end = result.lf_without_line_end || report.lf_without_line_end;
        return result.complete;
    });
    return result;
}

ConversionResult completed(const Pass2Result& written)
{
    return {ConversionOutcome::completed, written.records, written.dropped_lines, written.replaced_values,
            written.lf_without_line_end};
}

ConversionResult convert_in_two_passes(RunInput& input, ByteSink& output, ConvUi& ui,
                                       const ConversionBuffers& buffers, ConversionOptions options)
{
    ItemTable items;
    input.begin_run(2);
    input.begin_pass();
    Pass1 pass1(input, items, ui, buffers, options);
    switch (pass1.run()) {
    case Pass1Result::cancelled: return {ConversionOutcome::cancelled};
    case Pass1Result::no_names:
        return {.outcome = ConversionOutcome::no_data, .lf_without_line_end = pass1.lf_without_line_end()};
    case Pass1Result::names_found: break;
    }

    write_header(items, output, buffers.write);
    input.begin_pass();
    return completed(write_all_records(input, items, TableScope::whole_input, output, ui, buffers, options));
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
    NameSearch search_{ItemRule::format};
    bool all_names_kept_ = false;
};

// Fills items with the names of the input's first chunk, searched by one
// worker; false when it holds none, or more than the table holds.
bool learn_first_chunk_names(RandomAccessSource& input, ItemTable& items, ConvUi& ui, const ConversionBuffers& buffers,
                             LineEnds ends)
{
    FirstChunkNameSearch search;
    ChunkPlan one_worker = buffers.chunks;
    one_worker.workers = 1;
    ChunkRunner runner(input, one_worker, search, buffers.read, ends);
    NoOutput no_output;
    runner.run(no_output, ui, [&](ChunkReport& report) {
        if (search.all_names_kept())
            for (ItemName& name : report.names)
                items.add(std::move(name));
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
std::optional<ConversionResult> convert_in_one_pass(RunInput& input, ByteSink& output, ConvUi& ui,
                                                    const ConversionBuffers& buffers, ConversionOptions options)
{
    try {
        ItemTable items;
        input.begin_run(1);
        if (!learn_first_chunk_names(input, items, ui, buffers, line_ends(options)))
            return std::nullopt;
        write_header(items, output, buffers.write);
        input.begin_pass();
        const Pass2Result written =
            write_all_records(input, items, TableScope::first_chunk, output, ui, buffers, options);
        if (!written.complete)
            return std::nullopt;
        return completed(written);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

} // namespace

ConversionResult convert_view_text(RandomAccessSource& file, ByteSink& output, ConvUi& run_ui,
                                   ConversionBuffers buffers, ConversionOptions options)
{
    // The user interface hears how far each pass has read.
    RunInput input(file);
    ProgressUi ui(run_ui, input);
    if (output.can_start_over() && !options.join_wrapped) {
        if (std::optional<ConversionResult> result = convert_in_one_pass(input, output, ui, buffers, options))
            return *result;
        output.start_over();
    }
    return convert_in_two_passes(input, output, ui, buffers, options);
}

} // namespace tomrel32
