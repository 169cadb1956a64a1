#pragma once
// The progress of a long run on a terminal: one line on standard error that
// rewrites itself, "tomrel32-convert: 1/2  45%  583 MB/s  残り 0:03", and is
// cleared before any message.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "recent_speed.h"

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

    // The run is in pass (of passes) and is done with bytes_done of it: the line
    // is drawn once the run has lasted about a second, then a few times a
    // second. A run that starts over is timed from its new start.
    void update(int pass, int passes, std::uint64_t bytes_done);
    // Takes the line off the terminal, if it is there.
    void clear();

    // The line's text (without the program's name) when the run reads
    // bytes_per_second: the time left is that of the passes still to come.
    static std::string text(int pass, int passes, std::uint64_t bytes_done, std::uint64_t input_size,
                            double bytes_per_second);

private:
    bool shown_;
    std::uint64_t input_size_;
    int passes_ = 0; // of the run as last told; a change is a new start
    Clock::time_point next_draw_ = Clock::now() + std::chrono::seconds(1);
    RecentSpeed speed_;          // over the whole work of the run: passes times input
    std::size_t drawn_size_ = 0; // bytes of the line on the terminal; 0: none
};

} // namespace tomrel32
