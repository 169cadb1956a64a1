#include "read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace tomrel32 {

ReadAheadSource::ReadAheadSource(ByteSource& source, std::size_t piece_size)
    : source_(source), piece_size_(std::max<std::size_t>(piece_size, 1))
{
    for (Piece& piece : pieces_)
        piece.bytes.resize(piece_size_ + view_padding);
}

ReadAheadSource::~ReadAheadSource() { stop(); }

void ReadAheadSource::start()
{
    started_ = true;
    try {
        thread_ = std::thread(&ReadAheadSource::read_ahead, this);
    } catch (const std::system_error&) {
        on_caller_thread_ = true;
    }
}

void ReadAheadSource::stop()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    stopping_ = false;
}

// The thread: fills the pieces in turn, each once the caller has given it
// back, until the input ends, an error stops it or it is stopped.
void ReadAheadSource::read_ahead()
{
    for (std::size_t next = current_;; next = (next + 1) % piece_count) {
        Piece& piece = pieces_[next];
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !piece.filled; });
            if (stopping_)
                return;
        }
        // The caller does not touch a piece that is not filled.
        const bool more = fill(piece);
        {
            const std::lock_guard lock(mutex_);
            piece.filled = true;
        }
        changed_.notify_all();
        if (!more)
            return;
    }
}

bool ReadAheadSource::fill(Piece& piece)
{
    piece.taken = 0;
    piece.size = 0;
    piece.error = nullptr;
    try {
        piece.size = source_.read(piece.bytes.data(), piece_size_);
    } catch (...) {
        piece.error = std::current_exception();
        return false;
    }
    return piece.size > 0;
}

ReadAheadSource::Piece& ReadAheadSource::current_piece()
{
    if (!started_)
        start();
    Piece& piece = pieces_[current_];
    if (on_caller_thread_) {
        if (!piece.filled) {
            fill(piece);
            piece.filled = true;
        }
    } else {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return piece.filled; });
    }
    if (piece.error)
        std::rethrow_exception(piece.error);
    return piece;
}

void ReadAheadSource::release_current()
{
    {
        const std::lock_guard lock(mutex_);
        pieces_[current_].filled = false;
    }
    changed_.notify_all();
    current_ = (current_ + 1) % piece_count;
}

const char* ReadAheadSource::view(std::size_t capacity, std::size_t& size)
{
    // The piece the last view came from goes back to the thread once it is
    // handed out whole; its bytes are the caller's until this call.
    if (holding_) {
        holding_ = false;
        if (pieces_[current_].taken == pieces_[current_].size)
            release_current();
    }
    Piece& piece = current_piece();
    size = std::min(capacity, piece.size - piece.taken);
    const char* const bytes = piece.bytes.data() + piece.taken;
    piece.taken += size;
    holding_ = size > 0;
    return bytes;
}

std::size_t ReadAheadSource::read(char* buffer, std::size_t capacity)
{
    std::size_t size = 0;
    const char* const bytes = view(capacity, size);
    std::memcpy(buffer, bytes, size);
    return size;
}

void ReadAheadSource::rewind()
{
    stop();
    for (Piece& piece : pieces_) {
        piece.filled = false;
        piece.size = piece.taken = 0;
        piece.error = nullptr;
    }
    current_ = 0;
    holding_ = false;
    started_ = false;
    on_caller_thread_ = false;
    source_.rewind();
}

} // namespace tomrel32
