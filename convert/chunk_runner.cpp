#include "chunk_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <new>
#include <system_error>

#include "memory_limits.h"

namespace tomrel32 {

namespace {

using line_bytes::cr;
using line_bytes::ctrl_z;
using line_bytes::form_feed;
using line_bytes::lf;

// The run's thread looks up at least this often, so the window stays painted
// while a chunk takes long.
constexpr std::chrono::milliseconds paint_interval{20};
using memory_limits::largest_copied_piece;
using memory_limits::max_pieces_at_turn;
using memory_limits::max_waiting_bytes;
using memory_limits::max_workers;
using memory_limits::read_past_range;
using memory_limits::scan_piece;

enum class Found { at, nowhere, past_end };

// Whether the byte at k of bytes begins a line by the line rules
// (line_reader.h): it follows a CR, or the LF of a CR LF. The two bytes
// before k are bytes[k-2] and bytes[k-1].
bool begins_line(const char* bytes, std::size_t k)
{
    return (k >= 1 && bytes[k - 1] == cr) || (k >= 2 && bytes[k - 1] == lf && bytes[k - 2] == cr);
}

// The offset of the first separator line that starts in [from, to), looked
// for in bytes, which it reuses.
Found find_separator_start(RandomAccessSource& input, std::uint64_t from, std::uint64_t to, std::vector<char>& bytes,
                           std::uint64_t& at)
{
    // Two bytes before each position tell whether a line begins there.
    constexpr std::size_t look_back = 2;
    std::uint64_t origin = from >= look_back ? from - look_back : 0;
    for (bool first = true; origin < to; first = false) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), to - origin));
        const std::size_t n = input.read_at(origin, bytes.data(), wanted);
        if (first && origin + n <= from)
            return Found::past_end;
        for (std::size_t k = static_cast<std::size_t>(std::max(origin, from) - origin); k < n; ++k) {
            const void* hit = std::memchr(bytes.data() + k, form_feed, n - k);
            if (hit == nullptr)
                break;
            k = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data());
            if (begins_line(bytes.data(), k)) {
                at = origin + k;
                return Found::at;
            }
        }
        // Ended: the input, or the range (bytes then holds all of it).
        if (n < wanted || origin + n >= to)
            return Found::nowhere;
        origin += n - look_back;
    }
    return Found::nowhere;
}

// The offset of the line after the one that goes through offset: past its
// CR, and an LF directly after it. Where the input ends first (its last byte,
// or a Ctrl-Z in that line), that end: no line follows.
std::uint64_t next_line_start(RandomAccessSource& input, std::uint64_t offset, std::vector<char>& bytes)
{
    for (;;) {
        const std::size_t n = input.read_at(offset, bytes.data(), bytes.size());
        if (n == 0)
            return offset;
        const char* const first = bytes.data();
        const auto* const z = static_cast<const char*>(std::memchr(first, ctrl_z, n));
        const std::size_t searched = z != nullptr ? static_cast<std::size_t>(z - first) : n;
        if (const void* hit = std::memchr(first, cr, searched)) {
            const std::size_t k = static_cast<std::size_t>(static_cast<const char*>(hit) - first);
            const std::uint64_t after_cr = offset + k + 1;
            char next = 0;
            if (k + 1 < n)
                next = bytes[k + 1];
            else if (input.read_at(after_cr, &next, 1) == 0)
                return after_cr;
            return next == lf ? after_cr + 1 : after_cr;
        }
        if (z != nullptr)
            return offset + searched;
        offset += n;
    }
}

} // namespace

struct ChunkRunner::Piece {
    std::vector<char> copy;
    std::string_view lent; // a large piece, in the worker's room
    std::string_view bytes() const
    {
        return lent.data() != nullptr ? lent : std::string_view(copy.data(), copy.size());
    }
};

struct ChunkRunner::Slot {
    std::size_t chunk = SIZE_MAX; // the chunk it holds
    bool done = false;
    bool exists = true; // false: no separator line starts in the nominal range
    ChunkReport report;
    std::deque<Piece> pieces;
    bool lent_unwritten = false; // a lent piece is waiting to be written
    std::exception_ptr error;
};

// A chunk's output, handed to the run's thread a piece at a time.
class ChunkRunner::Output final : public ByteSink {
public:
    explicit Output(ChunkRunner& runner) : runner_(runner) {}
    void begin(std::size_t chunk) { chunk_ = chunk; }
    void write(const char* data, std::size_t size) override { runner_.deliver(chunk_, data, size); }

private:
    ChunkRunner& runner_;
    std::size_t chunk_ = 0;
};

struct ChunkRunner::Worker {
    Worker(ChunkRunner& runner, std::size_t read_buffer_size)
        : cursor(runner.input_, &runner.stopping_), lines(cursor, read_buffer_size), output(runner), scan(scan_piece)
    {
    }
    InputCursor cursor;
    LineReader lines;
    Output output;
    std::vector<char> scan; // looking for the chunk's start
};

unsigned ChunkRunner::worker_count(const ChunkPlan& plan)
{
    if (plan.workers > 0)
        return plan.workers;
    return std::clamp(std::thread::hardware_concurrency(), 1u, max_workers);
}

ChunkRunner::ChunkRunner(RandomAccessSource& input, ChunkPlan plan, ChunkWork& work, std::size_t read_buffer_size)
    : input_(input), chunk_size_(std::max<std::size_t>(plan.chunk_size, 1)), work_(work)
{
    const unsigned count = worker_count(plan);
    for (unsigned i = 0; i < count; ++i)
        workers_.push_back(std::make_unique<Worker>(*this, read_buffer_size));
    for (std::size_t i = 0; i < window(count); ++i)
        slots_.push_back(std::make_unique<Slot>());
    try {
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back(&ChunkRunner::work, this, i);
    } catch (const std::system_error&) {
        // Fewer workers do the same work, only slower.
        if (threads_.empty())
            throw std::bad_alloc();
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
    Slot& s = slot(chunk);
    s = Slot{};
    s.chunk = chunk;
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
    const std::uint64_t nominal = std::uint64_t{chunk} * chunk_size_;
    report.boundary = nominal + chunk_size_;
    if (chunk > 0) {
        std::uint64_t separator = 0;
        switch (find_separator_start(input_, nominal, report.boundary, w.scan, separator)) {
        case Found::nowhere: return false;
        case Found::past_end: report.end = ChunkEnd::input_ended; return true;
        case Found::at: report.start = next_line_start(input_, separator, w.scan); break;
        }
    }
    w.cursor.start_at(report.start, std::max(report.start, report.boundary) + read_past_range);
    w.lines.restart();
    w.output.begin(chunk);
    work_.run(worker, w.lines, w.output, report);
    return true;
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
        // Nothing past a chunk that ended the input, or failed, is needed.
        last = error || (exists && s.report.end == ChunkEnd::input_ended);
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
    const bool lent = size > largest_copied_piece;
    if (lent) {
        piece.lent = std::string_view(data, size);
    } else {
        {
            std::lock_guard lock(mutex_);
            if (!spare_pieces_.empty()) {
                piece.copy = std::move(spare_pieces_.back());
                spare_pieces_.pop_back();
            }
        }
        piece.copy.assign(data, data + size);
    }
    std::unique_lock lock(mutex_);
    Slot& s = slot(chunk);
    waiting_bytes_ += piece.copy.size();
    s.pieces.push_back(std::move(piece));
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
        Slot& s = slot(turn_);
        const auto ready = [&] { return s.chunk == turn_ && (!s.pieces.empty() || s.done); };
        if (!output_ready_.wait_for(lock, paint_interval, ready))
            continue;
        if (!s.pieces.empty()) {
            Piece piece = std::move(s.pieces.front());
            s.pieces.pop_front();
            waiting_bytes_ -= piece.copy.size();
            lock.unlock();
            workers_wake_.notify_all();
            const std::string_view bytes = piece.bytes();
            sink.write(bytes.data(), bytes.size());
            lock.lock();
            if (piece.lent.data() != nullptr)
                s.lent_unwritten = false;
            else
                spare_pieces_.push_back(std::move(piece.copy));
            workers_wake_.notify_all();
            continue;
        }
        if (s.error)
            std::rethrow_exception(s.error);
        ++turn_;
        workers_wake_.notify_all();
        if (s.exists) {
            report = std::move(s.report);
            return true;
        }
    }
}

} // namespace tomrel32
