// The timing tools' clock and median, on the real frame loop against the
// scripted platform, with a frame timer that waits a known while.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "tools/common/frame_timing.h"
#include "tests/app_fixture.h"

// Covers an empty list as well as filled ones, since a tool may ask for a median before anything
// has been measured.
TEST(Median, OfOddAndEvenCountsInAnyOrderAndOfNone) {
    struct Case {
        std::vector<double> ms;
        double median;
    };
    // An even count gives the mean of the two middle values once sorted: 1, 2, 3, 4 gives (2 + 3)
    // / 2 = 2.5.
    const Case cases[] = {{{3.0}, 3.0}, {{5.0, 1.0, 3.0}, 3.0}, {{4.0, 1.0, 3.0, 2.0}, 2.5}, {{2.0, 2.0}, 2.0}};
    for (const Case& c : cases) EXPECT_EQ(Median(c.ms), c.median) << testing::PrintToString(c.ms);
    EXPECT_TRUE(std::isnan(Median({})));
}

namespace {

constexpr double kWaitMs = 4.0;

class SleepingTimer final : public Timer {
public:
    // sleep_for blocks for at least the time asked, so kWaitMs is a lower bound on the measured
    // wait, not an exact value.
    void Wait() override { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kWaitMs)); }
};

class FrameClockTest : public StartedApp {
protected:
    void SetUp() override {
        StartedApp::SetUp();
        FrameTimer = &timer;
        FramePhaseObserver = &clock;
    }
    void TearDown() override {
        // The clock is a member of the fixture and dies with it, so the global pointer to it is
        // cleared first.
        FramePhaseObserver = nullptr;
        StartedApp::TearDown();
    }
    void TimedFrame() {
        clock.FrameBegin();
        // A failed ASSERT returns only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(RunFrame());
        clock.FrameEnd();
    }

    SleepingTimer timer;
    FrameClock clock;
};

}  // namespace

TEST_F(FrameClockTest, SplitsAFrameIntoItsPhysicsItsWaitAndTheRest) {
    platform.HitKey(0, KeySpace);
    ASSERT_NO_FATAL_FAILURE(TimedFrame());
    EXPECT_GE(clock.WaitMs(), kWaitMs);
    EXPECT_GE(clock.FrameMs(), clock.WaitMs() + clock.PhysicsMs());
    EXPECT_GT(clock.PhysicsMs(), 0.0);
    EXPECT_DOUBLE_EQ(clock.WorkMs(), clock.FrameMs() - clock.WaitMs());
}

TEST_F(FrameClockTest, IntervalRunsFromOneFramesEndToTheNextOnes) {
    ASSERT_NO_FATAL_FAILURE(TimedFrame());
    EXPECT_TRUE(std::isnan(clock.IntervalMs()));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_NO_FATAL_FAILURE(TimedFrame());
    // The span from end to end holds the 2 ms sleep and then the whole second frame.
    EXPECT_GE(clock.IntervalMs(), clock.FrameMs() + 2.0);
}
