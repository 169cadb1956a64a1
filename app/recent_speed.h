#pragma once
// How fast a run gets on, over its last few seconds rather than since its
// start: when writing becomes the slow part (a CSV piped to gzip, a slow
// reader), the speed follows at once, and so does the time left.

#include <chrono>
#include <deque>

namespace tomrel32 {

class RecentSpeed {
public:
    using Clock = std::chrono::steady_clock;
    // How far back the speed looks.
    static constexpr Clock::duration window = std::chrono::seconds(3);

    // The run had done `done` (bytes, say) at `now`; times come in order.
    void note(Clock::time_point now, double done)
    {
        samples_.push_back({now, done});
        // The oldest kept sample is the last one at least a window old.
        while (samples_.size() > 2 && samples_[1].time <= now - window)
            samples_.pop_front();
    }
    // Units per second from the oldest kept sample to the newest; 0 until
    // two samples lie apart in time.
    double per_second() const
    {
        if (samples_.size() < 2 || samples_.back().time <= samples_.front().time)
            return 0;
        const double seconds = std::chrono::duration<double>(samples_.back().time - samples_.front().time).count();
        return (samples_.back().done - samples_.front().done) / seconds;
    }
    // Starts again, as for a run that starts over.
    void clear() { samples_.clear(); }

private:
    struct Sample {
        Clock::time_point time;
        double done;
    };
    std::deque<Sample> samples_;
};

} // namespace tomrel32
