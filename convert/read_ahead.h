#pragma once
// Reads the input on a thread of its own, one piece ahead of the converter,
// so that the system's copy of the file into memory runs on the other core
// while the converter works through the piece before.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "byte_stream.h"

namespace tomrel32 {

// Lends the bytes of source in the order source gives them, piece by piece.
// The thread starts with the first call and ends at the input's end, at a
// rewind (it starts again after it) and at destruction: it never outlives
// the object. An error the thread meets is raised by the call that reaches
// its place in the input, so the bytes before it are all handed out first.
// Where no thread can be started, the pieces are read on the caller's.
class ReadAheadSource final : public ByteSource {
public:
    ReadAheadSource(ByteSource& source, std::size_t piece_size);
    ~ReadAheadSource() override;
    ReadAheadSource(const ReadAheadSource&) = delete;
    ReadAheadSource& operator=(const ReadAheadSource&) = delete;

    std::size_t read(char* buffer, std::size_t capacity) override;
    void rewind() override;
    const char* view(std::size_t capacity, std::size_t& size) override;

private:
    struct Piece {
        std::vector<char> bytes; // piece_size and view_padding
        std::size_t size = 0;
        std::size_t taken = 0; // bytes already handed out
        std::exception_ptr error;
        bool filled = false;
    };
    static constexpr std::size_t piece_count = 2;

    void start();
    void stop();
    void read_ahead();
    // Reads the next piece into piece; false when the input has ended there.
    bool fill(Piece& piece);
    // The piece the caller is at, waited for and filled; raises its error.
    Piece& current_piece();
    void release_current();

    ByteSource& source_;
    std::size_t piece_size_;
    Piece pieces_[piece_count];
    std::size_t current_ = 0; // the piece the caller takes from
    bool holding_ = false;    // the caller holds a view of the current piece
    bool started_ = false;
    bool on_caller_thread_ = false; // no thread could be started
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace tomrel32
