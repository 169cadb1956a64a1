// The progress line's speed follows the last few seconds: a run whose
// writing slows down (a CSV piped to a slow reader) shows the slow speed
// soon after, not the average since its start.

#include <gtest/gtest.h>

#include <chrono>

#include "recent_speed.h"

namespace tomrel32 {
namespace {

using namespace std::chrono_literals;
using Clock = RecentSpeed::Clock;

TEST(RecentSpeed, NothingToTellBeforeTwoSamples)
{
    RecentSpeed speed;
    EXPECT_EQ(speed.per_second(), 0);
    speed.note(Clock::time_point{}, 100);
    EXPECT_EQ(speed.per_second(), 0);
}

// 100 MB/s for ten seconds, then 1 MB/s, noted four times a second.
TEST(RecentSpeed, FollowsAWriterThatSlowedDown)
{
    RecentSpeed speed;
    Clock::time_point now{};
    double done = 0;
    for (int quarter = 0; quarter < 40; ++quarter, now += 250ms, done += 25e6)
        speed.note(now, done);
    EXPECT_NEAR(speed.per_second(), 100e6, 1e6);
    for (int quarter = 0; quarter < 16; ++quarter, now += 250ms, done += 0.25e6)
        speed.note(now, done);
    // Since the start the average is still near 70 MB/s; the last seconds
    // tell 1 MB/s.
    EXPECT_NEAR(speed.per_second(), 1e6, 0.1e6);
}

TEST(RecentSpeed, StartsAgainWhenCleared)
{
    RecentSpeed speed;
    speed.note(Clock::time_point{}, 0);
    speed.note(Clock::time_point{} + 1s, 50);
    speed.clear();
    speed.note(Clock::time_point{} + 2s, 0);
    speed.note(Clock::time_point{} + 3s, 10);
    EXPECT_DOUBLE_EQ(speed.per_second(), 10);
}

} // namespace
} // namespace tomrel32
