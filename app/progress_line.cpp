/*
 * Draws one status line on standard error that overwrites itself. update() is called as bytes are
 * read, but draws and takes a speed sample at most once per interval; text() turns the counts and
 * speed into words, and clear() blanks the line so that a message can start in its place.
 * drawn_size_ carries the length of the last line between those calls.
 */
#include "progress_line.h"

#include <algorithm>

#include "cli_ui.h"
#include "locale_text.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tomrel32 {
namespace {

constexpr auto redraw_interval = std::chrono::milliseconds(250);

bool standard_error_is_terminal()
{
#ifdef _WIN32
    // The console takes its text through WriteConsoleW, line by line; a line
    // that rewrites itself is left to terminals.
    return false;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

// Without a line break: a terminal that went away is no error.
void write_to_standard_error(const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

// Seconds are padded to two digits and minutes are not: 65 gives "1:05".
std::string minutes_and_seconds(std::uint64_t seconds)
{
    const std::string tens = seconds % 60 < 10 ? "0" : "";
    return std::to_string(seconds / 60) + ":" + tens + std::to_string(seconds % 60);
}

// The bytes of the run's work done: those of the passes before and of this one.
double work_done(int pass, std::uint64_t bytes_done, std::uint64_t input_size)
{
    // A count beyond the input's size is capped, so a pass never adds more than its share.
    const std::uint64_t in_pass = std::min(bytes_done, input_size);
    return static_cast<double>(pass - 1) * static_cast<double>(input_size) + static_cast<double>(in_pass);
}

} // namespace

// An empty input is never shown, which also keeps text() from dividing by zero for the percentage.
ProgressLine::ProgressLine(bool shown, std::uint64_t input_size)
    : shown_(shown && input_size > 0 && standard_error_is_terminal()), input_size_(input_size)
{
}

std::string ProgressLine::text(int pass, int passes, std::uint64_t bytes_done, std::uint64_t input_size,
                               double bytes_per_second)
{
    const std::uint64_t in_pass = std::min(bytes_done, input_size);
    const double done = work_done(pass, bytes_done, input_size);
    const double left = static_cast<double>(passes) * static_cast<double>(input_size) - done;
    // The time covers the passes still to come, while the percentage is of this pass alone. In
    // pass 2 of 2 with 50 of 100 bytes read, 150 of 200 are done; at 10 bytes per second that
    // shows 50% and 0:05. Adding 0.5 rounds to the nearest second, and an unknown speed gives 0.
    const auto seconds_left = bytes_per_second > 0 ? static_cast<std::uint64_t>(left / bytes_per_second + 0.5) : 0;
    const auto percent = static_cast<unsigned>(100 * in_pass / input_size);
    const auto megabytes_per_second = static_cast<std::uint64_t>(bytes_per_second / 1e6 + 0.5);
    return std::to_string(pass) + "/" + std::to_string(passes) + "  " + std::to_string(percent) + "%  " +
           std::to_string(megabytes_per_second) + " MB/s  " +
           with_argument(tr("残り %s"), minutes_and_seconds(seconds_left));
}

void ProgressLine::update(int pass, int passes, std::uint64_t bytes_done)
{
    if (!shown_ || pass < 1)
        return;
    const Clock::time_point now = Clock::now();
    // A new number of passes changes the total work, so the speed is measured afresh from zero
    // bytes at this moment.
    if (passes != passes_) {
        passes_ = passes;
        speed_.clear();
        speed_.note(now, 0);
    }
    if (now < next_draw_)
        return;
    next_draw_ = now + redraw_interval;
    speed_.note(now, work_done(pass, bytes_done, input_size_));
    const std::string line = std::string(program_name) + ": " +
                             locale_text(text(pass, passes, bytes_done, input_size_, speed_.per_second()));
    // Spaces cover what a longer line before left.
    std::string bytes = "\r";
    bytes += line;
    // After a line of 80 bytes, one of 75 gets five spaces.
    if (drawn_size_ > line.size())
        bytes.append(drawn_size_ - line.size(), ' ');
    write_to_standard_error(bytes);
    drawn_size_ = line.size();
}

void ProgressLine::clear()
{
    // Nothing is written when no line stands, so repeated calls and a line that was never shown
    // cost nothing.
    if (drawn_size_ == 0)
        return;
    std::string bytes = "\r";
    bytes.append(drawn_size_, ' ');
    bytes += '\r';
    write_to_standard_error(bytes);
    drawn_size_ = 0;
}

} // namespace tomrel32
