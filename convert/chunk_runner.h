#pragma once
// Runs a pass over the input in chunks, side by side on worker threads, and
// hands what the chunks give to the run's thread in input order.
//
// A pass reads the input up to its size at open. It is split at the chunk
// edges (chunk_edges.h): chunk j holds the bytes from where it begins to
// where the next chunk begins, or to the end, so the chunks hold whole
// documents and cover the input once. A worker learns where its chunk ends
// only when its reads get to the next nominal range: the edge is found then,
// once, unless the next chunk's worker found it first.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "buffer_sink.h"
#include "byte_stream.h"
#include "chunk_edges.h"
#include "chunk_plan.h"
#include "conv_ui.h"
#include "input_cursor.h"
#include "item_name.h"
#include "line_reader.h"
#include "memory_limits.h"

namespace tomrel32 {

// How a chunk's lines ended.
enum class ChunkEnd {
    at_boundary, // where the next chunk begins
    input_ended, // the end of the input, a Ctrl-Z or a cut: no chunk follows
    stopped,     // the work stopped before its last line (pass 1: a name more
                 // than the chunk's own table holds)
};

// What a chunk gave, beyond its output.
struct ChunkReport {
    ChunkEnd end = ChunkEnd::input_ended;
    std::vector<ItemName> names;    // pass 1: its names in order of first appearance, taken from its table
    std::uint64_t input_end = 0;    // where its lines ended in the input, when read whole
    std::int64_t records = 0;       // pass 2: records written
    std::int64_t dropped_lines = 0; // pass 2: lines with text that gave nothing
    // pass 2: values that replaced an earlier one of their item in a record
    std::int64_t replaced_values = 0;
    // The first chunk: its input held an LF but no line end (line_reader.h).
    bool lf_without_line_end = false;
};

// What a pass does with one chunk, on a worker thread. lines gives the
// chunk's lines and ends where the chunk ends; output takes the chunk's bytes
// for the output file, copied or in buffers handed over whole; they reach it
// in input order. Returns false when it stopped before the chunk's last line.
class ChunkWork {
public:
    virtual ~ChunkWork() = default;
    virtual bool run(unsigned worker, LineReader& lines, BufferSink& output, ChunkReport& report) = 0;
};

class ChunkRunner final : private ReadLimits {
public:
    // Starts the workers, each with a line reader of read_buffer_size that
    // ends lines as ends says; when not even one can start, raises what
    // stopped it (std::bad_alloc, or std::system_error from the thread's
    // start).
    ChunkRunner(RandomAccessSource& input, ChunkPlan plan, ChunkWork& work, std::size_t read_buffer_size,
                LineEnds ends);
    // Stops the workers wherever they are and waits for them.
    ~ChunkRunner();
    ChunkRunner(const ChunkRunner&) = delete;
    ChunkRunner& operator=(const ChunkRunner&) = delete;

    // On the run's thread: writes the chunks' output to sink in input order
    // and hands each chunk's report to take, in order, until take returns
    // false or a chunk ends the input or stops. A chunk's error is raised in
    // its place, after the output of the chunks before it. ui keeps the
    // window painted while this waits.
    template <class Take>
    void run(ByteSink& sink, ConvUi& ui, Take take)
    {
        ChunkReport report;
        while (next_report(sink, ui, report))
            if (!take(report) || report.end != ChunkEnd::at_boundary)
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
    // How the lines of a chunk that were read to their end ended.
    ChunkEnd where_lines_ended(const Worker& w) const;
    // How far a chunk's reads may go before the edge after it is known: to
    // the nominal range of chunk.
    ReadLimit limit_before(std::size_t chunk) const;
    ReadLimit after(const ReadLimit& reached) override;
    void finish_chunk(std::size_t chunk, bool exists, ChunkReport report, std::exception_ptr error);
    // Hands a piece of a chunk's output on; waits while the chunk holds
    // enough not yet written, and until a piece too large to copy is.
    void deliver(std::size_t chunk, const char* data, std::size_t size);
    // Hands a buffer's first size bytes on as they are, and leaves a spare
    // buffer at least as large in its place; waits as deliver does.
    void hand_over(std::size_t chunk, ByteBuffer& buffer, std::size_t size);
    // Queues a piece of the chunk's output and waits as deliver does.
    void queue(std::size_t chunk, Piece piece);
    // A buffer of at least size bytes, a spare one where there is one.
    ByteBuffer spare_buffer(std::size_t size);
    void stop();
    Slot& slot(std::size_t chunk);

    RandomAccessSource& input_;
    const std::uint64_t input_end_; // the input's size at open
    const std::size_t chunk_size_;
    ChunkWork& work_;
    ChunkEdges edges_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::unique_ptr<Slot>> slots_;

    std::mutex mutex_;
    std::condition_variable output_ready_; // the run's thread: output or a report to take
    std::condition_variable workers_wake_; // workers: room for a chunk or for output, or stopping
    std::size_t next_chunk_ = 0;           // the next chunk a worker takes
    std::size_t turn_ = 0;                 // the chunk whose output goes next
    std::size_t last_chunk_;               // past it nothing is needed
    std::atomic<bool> stopping_ = false;   // set under mutex_, read by cursors without it
    std::size_t waiting_bytes_ = 0;        // room of the output not yet taken by the run's thread
    std::vector<ByteBuffer> spare_pieces_;
    std::vector<std::thread> threads_;
};

} // namespace tomrel32
