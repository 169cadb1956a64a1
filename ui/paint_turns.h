#pragma once
// Keeping the windows painted while a long run holds the user-interface
// thread: the window system's pending paint requests are handled, the user's
// input is not, so the run stays uninterruptible.

#include <QElapsedTimer>

namespace tomrel32 {

// Handles the pending paint and expose requests of every window. Clicks,
// keys and close requests from the window system stay queued until the event
// loop runs again; posted input, drops, close and quit requests are dropped.
void handle_paint_requests();

// Paces handle_paint_requests() for a loop that could call it far more often
// than a screen needs: at most one turn per interval, on a monotonic clock.
class PaintTurns {
public:
    static constexpr int interval_ms = 40;

    // Takes a turn when interval_ms have passed since the last one.
    void take_turn_if_due();
    // Takes a turn now and starts a new interval.
    void take_turn_now();

private:
    QElapsedTimer since_last_turn_;
};

} // namespace tomrel32
