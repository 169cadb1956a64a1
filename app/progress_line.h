#pragma once
// The progress of a long run on a terminal: one line on standard error that
// rewrites itself, "tomrel32-convert: 1/2  45%  583 MB/s  残り 0:03", and is
// cleared before any message.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tomrel32 {

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // input_size: the bytes each pass reads. Shows nothing unless standard
    // error is a terminal and shown is true.
    ProgressLine(bool shown, std::uint64_t input_size);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The run is in pass (of passes) and has read bytes_read of it: the line
    // is drawn once the run has lasted about a second, then a few times a
    // second. A run that starts over is timed from its new start.
    void update(int pass, int passes, std::uint64_t bytes_read);
    // Takes the line off the terminal, if it is there.
    void clear();

    // The line's text at elapsed into the run (without the program's name).
    static std::string text(int pass, int passes, std::uint64_t bytes_read, std::uint64_t input_size,
                            Clock::duration elapsed);

private:
    bool shown_;
    std::uint64_t input_size_;
    Clock::time_point start_ = Clock::now();
    int passes_ = 0; // of the run as last told; a change is a new start
    Clock::time_point next_draw_ = start_ + std::chrono::seconds(1);
    std::size_t drawn_size_ = 0; // bytes of the line on the terminal; 0: none
};

} // namespace tomrel32
