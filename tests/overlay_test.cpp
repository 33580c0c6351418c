/*
 * Runs the app on a scripted clock and keyboard and checks the overlay texts drawn in each frame,
 * with their positions and draw state. Most tests set the clock reading of a frame, run it and
 * compare the recorded DrawText calls with rates worked out by hand, and some also read the
 * globals LastFrameTime, SlowestFrame and FastestFrame that carry the timing from one frame to the
 * next. The last test calls the rate drawing directly, on a clock that changes between two
 * readings of the same frame.
 */
#include "app/overlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "tests/app_fixture.h"

using Texts = std::vector<std::string>;
using Overlay = StartedApp;
using OverlayClock = AppTest;

// One frame length and the three rate texts it must give when it is the very first frame.
struct IntervalCase {
    int32_t ms;
    const char* fps;
    const char* low;
    const char* high;
};

class FrameIntervalTest : public StartedApp, public testing::WithParamInterface<IntervalCase> {};

TEST_P(FrameIntervalTest, FirstFrameShowsItsRatesCountsAndBoxCounter) {
    const IntervalCase& k = GetParam();
    platform.SetClockStep(k.ms);
    RunFrames(1);
    EXPECT_EQ(TextsIn(0), (Texts{"6 @1,60", "0 @1,80", std::string(k.fps) + " @1,1", std::string(k.low) + " @1,20",
                                 std::string(k.high) + " @1,40", "Box Counter! 0 @300,1"}));
}

// Rates are whole numbers cut off, not rounded: 1000 / 34 = 29.4 shows 29, and 1001 ms shows 0.
// The high rate stays at 10 for the two frames longer than 100 ms, because the fastest frame
// starts out at 100 ms and a longer one does not replace it.
INSTANTIATE_TEST_SUITE_P(, FrameIntervalTest,
                         testing::Values(IntervalCase{33, "FPS: 30", "Low FPS: 30", "High FPS: 30"},
                                         IntervalCase{34, "FPS: 29", "Low FPS: 29", "High FPS: 29"},
                                         IntervalCase{1, "FPS: 1000", "Low FPS: 1000", "High FPS: 1000"},
                                         IntervalCase{100, "FPS: 10", "Low FPS: 10", "High FPS: 10"},
                                         IntervalCase{250, "FPS: 4", "Low FPS: 4", "High FPS: 10"},
                                         IntervalCase{1001, "FPS: 0", "Low FPS: 0", "High FPS: 10"}),
                         [](const testing::TestParamInfo<IntervalCase>& info) {
                             return std::to_string(info.param.ms) + "ms";
                         });

TEST_F(Overlay, TextsUseTheWhiteAlphaBlendedStateThePassesLeave) {
    RunFrames(1);
    const std::vector<RecordedCall> texts = CallsOf(0, Call::DrawText);
    ASSERT_EQ(texts.size(), 6u);
    for (const RecordedCall& t : texts) {
        SCOPED_TRACE(t.text);
        // With channels of at most 255, the sum reaches 765 only when all three are full.
        EXPECT_EQ(t.state.r + t.state.g + t.state.b, 3 * 255);
        EXPECT_EQ(t.state.alpha, 1.0f);
        EXPECT_EQ(t.state.blend, BlendAlpha);
        EXPECT_EQ(t.state.rotation, 0.0f);
        EXPECT_EQ(t.state.scaleX, 1.0f);
        EXPECT_EQ(t.state.scaleY, 1.0f);
    }
}

// The 0 ms frame keeps its start, so the next interval covers both frames,
// and a fastest frame of 0 ms reads as 1 ms until A resets it.
TEST_F(Overlay, ZeroMillisecondFrameDrawsNoRatesAndHighFpsThenShows1000) {
    // Frame 1 spans 40 - 0 = 40 ms and shows 25. Frame 2 spans 50 ms, yet the high rate still
    // comes from the 0 ms frame. Frame 3 spans 240 - 90 = 150 ms, and 1000 / 150 is cut to 6.
    platform.SetClock(0, 0);
    platform.SetClock(1, 40);
    platform.SetClock(2, 90);
    platform.HitKey(3, KeyA);
    platform.SetClock(3, 240);
    RunFrames(1);
    EXPECT_EQ(TextsIn(0), (Texts{"6 @1,60", "0 @1,80", "Box Counter! 0 @300,1"}));
    EXPECT_EQ(LastFrameTime, 0);
    EXPECT_EQ(FastestFrame, 0);
    RunFrames(3);
    EXPECT_EQ(TextsIn(1), (Texts{"6 @1,60", "0 @1,80", "FPS: 25 @1,1", "Low FPS: 25 @1,20", "High FPS: 1000 @1,40",
                                 "Box Counter! 0 @300,1"}));
    EXPECT_EQ(TextsIn(2)[4], "High FPS: 1000 @1,40");
    // After the reset a 150 ms frame leaves the fastest at its initial 100 ms.
    EXPECT_EQ(TextsIn(3)[3], "Low FPS: 6 @1,20");
    EXPECT_EQ(TextsIn(3)[4], "High FPS: 10 @1,40");
}

TEST_F(Overlay, AHitMakesThatFramesIntervalTheSlowestAndTheFastest) {
    // The intervals are 20, 80 and 40 ms. Before the hit the slowest is 80 (1000 / 80 = 12.5,
    // shown as 12) and the fastest 20 (shown as 50); the hit in frame 2 drops both in favour of
    // 40.
    platform.SetClock(0, 20);
    platform.SetClock(1, 100);
    platform.SetClock(2, 140);
    platform.HitKey(2, KeyA);
    RunFrames(3);
    EXPECT_EQ(TextsIn(1)[3], "Low FPS: 12 @1,20");
    EXPECT_EQ(TextsIn(1)[4], "High FPS: 50 @1,40");
    EXPECT_EQ(TextsIn(2)[2], "FPS: 25 @1,1");
    EXPECT_EQ(TextsIn(2)[3], "Low FPS: 25 @1,20");
    EXPECT_EQ(TextsIn(2)[4], "High FPS: 25 @1,40");
    EXPECT_EQ(SlowestFrame, 40);
    EXPECT_EQ(FastestFrame, 40);
}

TEST_F(OverlayClock, IntervalAcrossTheClockWrapIsTheTrueOne) {
    // From max - 10 it takes 11 ms to reach min and 22 more to the reading, so the true interval
    // is 33 ms although the second reading is far below the first.
    platform.SetStartClock(std::numeric_limits<int32_t>::max() - 10);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    platform.SetClock(0, std::numeric_limits<int32_t>::min() + 22);
    RunFrames(1);
    EXPECT_EQ(TextsIn(0)[2], "FPS: 30 @1,1");
    EXPECT_EQ(SlowestFrame, 33);
    EXPECT_EQ(LastFrameTime, std::numeric_limits<int32_t>::min() + 22);
}

TEST_F(Overlay, CountLinesAndBoxCounterGrowWithEachBox) {
    platform.HitKey(1, KeySpace);
    platform.HitKey(2, KeySpace);
    RunFrames(3);
    const Texts expected[3] = {{"6 @1,60", "0 @1,80", "Box Counter! 0 @300,1"},
                               {"10 @1,60", "6 @1,80", "Box Counter! 1 @300,1"},
                               {"14 @1,60", "12 @1,80", "Box Counter! 2 @300,1"}};
    // Each box adds 4 to the first count and 6 to the second. The three rate texts between the
    // counts and the box counter are left out of the comparison.
    for (int32_t frame = 0; frame < 3; ++frame) {
        const Texts t = TextsIn(frame);
        ASSERT_EQ(t.size(), 6u);
        EXPECT_EQ((Texts{t[0], t[1], t[5]}), expected[frame]) << "frame " << frame;
    }
}

namespace {

// A clock that moves between any two readings, as a real one may.
class TickingClock : public ScriptedPlatform {
public:
    // Each call to Millis uses up one reading, so a test must queue at least as many as the code
    // under test will take; front() on an empty deque is undefined.
    std::deque<int32_t> readings;
    int32_t Millis() override {
        const int32_t ms = readings.front();
        readings.pop_front();
        Record(Call::Millis, {}).result = ms;
        return ms;
    }
};

}  // namespace

TEST_F(OverlayClock, NextIntervalStartsAtAFreshReadingTakenAfterTheRateTexts) {
    TickingClock clock;
    // The first reading ends the interval, 1050 - 1000 = 50 ms or 20 FPS. The second starts the
    // next one, so the 7 ms between them count in neither.
    clock.readings = {1050, 1057};
    UsePlatform(&clock);
    LastFrameTime = 1000;
    DrawFrameRateLines();
    EXPECT_EQ(LastFrameTime, 1057);
    std::vector<Call> order;
    for (const RecordedCall& c : clock.Calls()) order.push_back(c.call);
    // A single reading used for both purposes would lack the closing Millis here.
    EXPECT_EQ(order, (std::vector<Call>{Call::Millis, Call::DrawText, Call::DrawText, Call::DrawText, Call::Millis}));
    EXPECT_EQ(clock.Calls()[1].text, "FPS: 20");
}
