#include "chunk_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>

#include "memory_limits.h"
#include "processors.h"

namespace tomrel32 {

namespace {

// The run's thread looks up at least this often, so the window stays painted
// while a chunk takes long.
constexpr std::chrono::milliseconds paint_interval{20};
using memory_limits::largest_copied_piece;
using memory_limits::max_pieces_at_turn;
using memory_limits::max_waiting_bytes;
using memory_limits::max_workers;
using memory_limits::scan_piece;

// The last chunk whose nominal range holds a byte of the input; chunk 0 for
// an empty one.
std::size_t last_nominal_chunk(std::uint64_t input_end, std::size_t chunk_size)
{
    return input_end == 0 ? 0 : static_cast<std::size_t>((input_end - 1) / chunk_size);
}

} // namespace

struct ChunkRunner::Piece {
    ByteBuffer held; // a copy, or a buffer handed over; its first held_size bytes
    std::size_t held_size = 0;
    std::string_view lent; // a large piece, in the worker's room
    std::string_view bytes() const { return lent.data() != nullptr ? lent : std::string_view(held.data(), held_size); }
};

struct ChunkRunner::Slot {
    std::size_t chunk = SIZE_MAX; // the chunk it holds
    bool done = false;
    bool exists = true; // false: no chunk begins in the nominal range
    ChunkReport report;
    std::deque<Piece> pieces;
    bool lent_unwritten = false; // a lent piece is waiting to be written
    std::exception_ptr error;

    // Holds next_chunk as a new slot would, keeping its room: a worker takes
    // its chunk outside the handler that hands a failure on, so nothing here
    // may allocate (a new deque would).
    void reuse_for(std::size_t next_chunk)
    {
        chunk = next_chunk;
        done = false;
        exists = true;
        report = ChunkReport{};
        pieces.clear();
        lent_unwritten = false;
        error = nullptr;
    }
};

// A chunk's output, handed to the run's thread a piece at a time.
class ChunkRunner::Output final : public BufferSink {
public:
    explicit Output(ChunkRunner& runner) : runner_(runner) {}
    void begin(std::size_t chunk) { chunk_ = chunk; }
    void write(const char* data, std::size_t size) override { runner_.deliver(chunk_, data, size); }
    void take(ByteBuffer& buffer, std::size_t size) override { runner_.hand_over(chunk_, buffer, size); }

private:
    ChunkRunner& runner_;
    std::size_t chunk_ = 0;
};

struct ChunkRunner::Worker {
    Worker(ChunkRunner& runner, std::size_t read_buffer_size, LineEnds ends)
        : cursor(runner.input_, &runner.stopping_, &runner), lines(cursor, read_buffer_size, ends), output(runner)
    {
    }
    InputCursor cursor;
    LineReader lines;
    Output output;
};

unsigned ChunkRunner::worker_count(const ChunkPlan& plan)
{
    if (plan.workers > 0)
        return plan.workers;
    return std::clamp(usable_processors(), 1u, max_workers);
}

ChunkRunner::ChunkRunner(RandomAccessSource& input, ChunkPlan plan, ChunkWork& work, std::size_t read_buffer_size,
                         LineEnds ends)
    : input_(input),
      input_end_(input.size()),
      chunk_size_(std::max<std::size_t>(plan.chunk_size, 1)),
      work_(work),
      edges_(input, input_end_, chunk_size_, std::min(read_buffer_size, scan_piece), ends, &stopping_),
      last_chunk_(last_nominal_chunk(input_end_, chunk_size_))
{
    const unsigned count = worker_count(plan);
    // Everything is in place before the first worker starts: from then on a
    // failure here would leave a worker running while the runner unwinds.
    for (unsigned i = 0; i < count; ++i)
        workers_.push_back(std::make_unique<Worker>(*this, read_buffer_size, ends));
    for (std::size_t i = 0; i < window(count); ++i)
        slots_.push_back(std::make_unique<Slot>());
    threads_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        try {
            threads_.emplace_back(&ChunkRunner::work, this, i);
        } catch (...) {
            // Fewer workers do the same work, only slower.
            if (threads_.empty())
                throw;
            break;
        }
    }
}

ChunkRunner::~ChunkRunner() { stop(); }

void ChunkRunner::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workers_wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

ChunkRunner::Slot& ChunkRunner::slot(std::size_t chunk) { return *slots_[chunk % slots_.size()]; }

bool ChunkRunner::take_chunk(std::size_t& chunk)
{
    std::unique_lock lock(mutex_);
    workers_wake_.wait(lock,
                       [&] { return stopping_ || next_chunk_ > last_chunk_ || next_chunk_ < turn_ + slots_.size(); });
    if (stopping_ || next_chunk_ > last_chunk_)
        return false;
    chunk = next_chunk_++;
    // Its slot's last chunk was handed on before the turn passed it.
    slot(chunk).reuse_for(chunk);
    return true;
}

void ChunkRunner::work(unsigned worker)
{
    Worker& w = *workers_[worker];
    std::size_t chunk;
    while (take_chunk(chunk)) {
        ChunkReport report;
        bool exists = true;
        std::exception_ptr error;
        try {
            exists = run_chunk(worker, chunk, w, report);
        } catch (const RunStopped&) {
            return;
        } catch (...) {
            error = std::current_exception();
        }
        finish_chunk(chunk, exists, std::move(report), error);
    }
}

bool ChunkRunner::run_chunk(unsigned worker, std::size_t chunk, Worker& w, ChunkReport& report)
{
    std::uint64_t start = 0;
    if (chunk > 0) {
        const std::optional<std::uint64_t> edge = edges_.start_of(chunk);
        if (!edge)
            return false;
        start = *edge;
    }
    w.cursor.start_at(start, limit_before(chunk + 1));
    w.lines.restart();
    w.output.begin(chunk);
    const bool read_all = work_.run(worker, w.lines, w.output, report);
    report.end = read_all ? where_lines_ended(w) : ChunkEnd::stopped;
    report.input_end = w.cursor.start() + w.lines.end_offset();
    // With no line end, the first chunk is the whole input: no edge is found.
    report.lf_without_line_end = chunk == 0 && w.lines.lf_without_line_end();
    return true;
}

ChunkEnd ChunkRunner::where_lines_ended(const Worker& w) const
{
    // Short of the limit, a Ctrl-Z or a cut ended the input.
    const ReadLimit limit = w.cursor.limit();
    const bool reached = limit.final && w.cursor.start() + w.lines.end_offset() == limit.end;
    return reached && limit.end < input_end_ ? ChunkEnd::at_boundary : ChunkEnd::input_ended;
}

ReadLimit ChunkRunner::limit_before(std::size_t chunk) const
{
    const std::uint64_t nominal = std::uint64_t{chunk} * chunk_size_;
    return nominal < input_end_ ? ReadLimit{nominal, false} : ReadLimit{input_end_, true};
}

ReadLimit ChunkRunner::after(const ReadLimit& reached)
{
    // A limit that is not final is where a nominal range begins.
    const std::size_t chunk = static_cast<std::size_t>(reached.end / chunk_size_);
    if (const std::optional<std::uint64_t> edge = edges_.start_of(chunk))
        return ReadLimit{*edge, true};
    return limit_before(chunk + 1);
}

void ChunkRunner::finish_chunk(std::size_t chunk, bool exists, ChunkReport report, std::exception_ptr error)
{
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        Slot& s = slot(chunk);
        s.done = true;
        s.exists = exists;
        s.report = std::move(report);
        s.error = error;
        // Nothing past a chunk that ended the input, stopped or failed is
        // needed.
        last = error || (exists && s.report.end != ChunkEnd::at_boundary);
        if (last)
            last_chunk_ = std::min(last_chunk_, chunk);
    }
    output_ready_.notify_one();
    if (last)
        workers_wake_.notify_all();
}

void ChunkRunner::deliver(std::size_t chunk, const char* data, std::size_t size)
{
    Piece piece;
    if (size > largest_copied_piece) {
        piece.lent = std::string_view(data, size);
    } else {
        piece.held = spare_buffer(size);
        if (size > 0) // an empty room may have no bytes at all
            std::memcpy(piece.held.data(), data, size);
        piece.held_size = size;
    }
    queue(chunk, std::move(piece));
}

void ChunkRunner::hand_over(std::size_t chunk, ByteBuffer& buffer, std::size_t size)
{
    const std::size_t room = buffer.capacity();
    Piece piece;
    piece.held = std::move(buffer);
    piece.held_size = size;
    buffer = spare_buffer(room);
    queue(chunk, std::move(piece));
}

ByteBuffer ChunkRunner::spare_buffer(std::size_t size)
{
    ByteBuffer buffer;
    {
        std::lock_guard lock(mutex_);
        if (!spare_pieces_.empty()) {
            buffer = std::move(spare_pieces_.back());
            spare_pieces_.pop_back();
        }
    }
    // Too small a spare is replaced, not grown: its bytes are of no use.
    if (buffer.capacity() < size) {
        buffer.release();
        buffer.reserve(size);
    }
    return buffer;
}

void ChunkRunner::queue(std::size_t chunk, Piece piece)
{
    const bool lent = piece.lent.data() != nullptr;
    std::unique_lock lock(mutex_);
    Slot& s = slot(chunk);
    // The room a piece holds counts, used or not.
    const std::size_t held = piece.held.capacity();
    s.pieces.push_back(std::move(piece));
    waiting_bytes_ += held;
    s.lent_unwritten = lent;
    output_ready_.notify_one();
    workers_wake_.wait(lock, [&] {
        if (stopping_)
            return true;
        if (s.lent_unwritten)
            return false;
        return chunk == turn_ ? s.pieces.size() <= max_pieces_at_turn : waiting_bytes_ <= max_waiting_bytes;
    });
    if (stopping_)
        throw RunStopped{};
}

bool ChunkRunner::next_report(ByteSink& sink, ConvUi& ui, ChunkReport& report)
{
    for (;;) {
        ui.keep_painted();
        std::unique_lock lock(mutex_);
        // Chunks that begin where the one before ends always end with one
        // that ends the input; should one not, the pass ends rather than
        // waiting for a chunk no worker takes.
        if (turn_ > last_chunk_)
            return false;
        Slot& s = slot(turn_);
        const auto ready = [&] { return s.chunk == turn_ && (!s.pieces.empty() || s.done); };
        if (!output_ready_.wait_for(lock, paint_interval, ready))
            continue;
        if (!s.pieces.empty()) {
            Piece piece = std::move(s.pieces.front());
            s.pieces.pop_front();
            waiting_bytes_ -= piece.held.capacity();
            lock.unlock();
            workers_wake_.notify_all();
            const std::string_view bytes = piece.bytes();
            sink.write(bytes.data(), bytes.size());
            lock.lock();
            if (piece.lent.data() != nullptr)
                s.lent_unwritten = false;
            else
                spare_pieces_.push_back(std::move(piece.held));
            workers_wake_.notify_all();
            continue;
        }
        if (s.error)
            std::rethrow_exception(s.error);
        const bool exists = s.exists;
        if (exists)
            report = std::move(s.report);
        ++turn_;
        lock.unlock();
        workers_wake_.notify_all();
        edges_.forget_before(turn_);
        if (exists)
            return true;
    }
}

} // namespace tomrel32
