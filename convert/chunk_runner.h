#pragma once
// Runs a pass over the input in chunks, side by side on worker threads, and
// hands what the chunks give to the run's thread in input order.
//
// Chunk j is looked for in the chunk_size bytes from j * chunk_size on (its
// nominal range). Its lines begin after the first separator line that
// starts in that range, and run through the first separator line that
// starts at or after the next nominal range: a chunk holds whole documents,
// and chunks side by side cover every line once. A nominal range in which
// no separator line starts gives no chunk: the chunk before runs on through
// it. Which lines belong to which chunk depends on the bytes alone, so each
// worker finds its chunk's start itself, while the others work.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "byte_stream.h"
#include "conv_ui.h"
#include "input_cursor.h"
#include "line_reader.h"

namespace tomrel32 {

// How a run splits its input; tests make chunks tiny to put their edges
// everywhere.
struct ChunkPlan {
    static constexpr std::size_t default_chunk_size = std::size_t{4} << 20;
    std::size_t chunk_size = default_chunk_size;
    unsigned workers = 0; // 0: one per processor
};

// How a chunk's lines ended.
enum class ChunkEnd {
    at_boundary, // a separator line at or past the next nominal range
    input_ended, // the end of the input or a Ctrl-Z: no chunk follows
    table_full,  // pass 1: a name more than the chunk's own table holds
};

// What a chunk gave, beyond its output.
struct ChunkReport {
    std::uint64_t start = 0; // the offset of its first line
    // Where its lines stop: at the first separator line that starts at or
    // after this offset.
    std::uint64_t boundary = 0;
    ChunkEnd end = ChunkEnd::input_ended;
    std::string names;              // pass 1: its names in order of first appearance, as pass 1 keeps them
    std::int64_t records = 0;       // pass 2: records written
    std::int64_t dropped_lines = 0; // pass 2: lines with text that gave nothing
};

// What a pass does with one chunk, on a worker thread. lines is positioned at
// the chunk's first line; offsets are counted from there. output takes the
// chunk's bytes for the output file; they reach it in input order.
class ChunkWork {
public:
    virtual ~ChunkWork() = default;
    virtual void run(unsigned worker, LineReader& lines, ByteSink& output, ChunkReport& report) = 0;
};

// The chunk's boundary counted from its first line, as the line reader counts
// offsets: the first separator line that starts there or later ends it.
inline std::uint64_t boundary_from_start(const ChunkReport& report)
{
    return report.boundary > report.start ? report.boundary - report.start : 0;
}

class ChunkRunner {
public:
    // Starts the workers, each with a line reader of read_buffer_size;
    // raises std::bad_alloc when not even one can start.
    ChunkRunner(RandomAccessSource& input, ChunkPlan plan, ChunkWork& work, std::size_t read_buffer_size);
    // Stops the workers wherever they are and waits for them.
    ~ChunkRunner();
    ChunkRunner(const ChunkRunner&) = delete;
    ChunkRunner& operator=(const ChunkRunner&) = delete;

    // On the run's thread: writes the chunks' output to sink in input order
    // and hands each chunk's report to take, in order, until take returns
    // false or a chunk ends the input. A chunk's error is raised in its
    // place, after the output of the chunks before it. ui keeps the window
    // painted while this waits.
    template <class Take>
    void run(ByteSink& sink, ConvUi& ui, Take take)
    {
        ChunkReport report;
        while (next_report(sink, ui, report))
            if (!take(report) || report.end == ChunkEnd::input_ended)
                return;
    }

    // How many workers a plan gets on this machine.
    static unsigned worker_count(const ChunkPlan& plan);

private:
    struct Piece;
    struct Slot;
    class Output;
    struct Worker;

    // Chunks taken but not yet handed on, at most: bounds the memory that
    // workers ahead of the chunk whose output goes next may fill.
    static std::size_t window(unsigned workers) { return 2 * std::size_t{workers} + 2; }

    bool next_report(ByteSink& sink, ConvUi& ui, ChunkReport& report);
    void work(unsigned worker);
    // The next chunk for a worker; false when there is none or the run stops.
    bool take_chunk(std::size_t& chunk);
    // False when the chunk's nominal range holds no chunk.
    bool run_chunk(unsigned worker, std::size_t chunk, Worker& w, ChunkReport& report);
    void finish_chunk(std::size_t chunk, bool exists, ChunkReport report, std::exception_ptr error);
    // Hands a piece of a chunk's output on; waits while the chunk holds
    // enough not yet written, and until a piece too large to copy is.
    void deliver(std::size_t chunk, const char* data, std::size_t size);
    void stop();
    Slot& slot(std::size_t chunk);

    RandomAccessSource& input_;
    const std::size_t chunk_size_;
    ChunkWork& work_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::unique_ptr<Slot>> slots_;

    std::mutex mutex_;
    std::condition_variable output_ready_; // the run's thread: output or a report to take
    std::condition_variable workers_wake_; // workers: room for a chunk or for output, or stopping
    std::size_t next_chunk_ = 0;           // the next chunk a worker takes
    std::size_t turn_ = 0;                 // the chunk whose output goes next
    std::size_t last_chunk_ = SIZE_MAX;    // past it nothing is needed
    std::atomic<bool> stopping_ = false;   // set under mutex_, read by cursors without it
    std::size_t waiting_bytes_ = 0;        // copied output not yet taken by the run's thread
    std::vector<std::vector<char>> spare_pieces_;
    std::vector<std::thread> threads_;
};

} // namespace tomrel32
