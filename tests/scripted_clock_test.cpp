#include "platform/scripted/scripted_clock.h"

#include <gtest/gtest.h>

#include "platform/frame_step.h"

// What the recorder relies on to ask the clock what a read would answer
// before it writes a reading for that read.
TEST(ScriptedClock, AReadingCountsOnceTheClockHasCaughtUpToItsPoint) {
    ScriptedClock c;
    c.SetStart(100);
    c.SetReading({0, 2}, 500);
    EXPECT_EQ(c.Now({0, 1}), 100);
    EXPECT_EQ(c.Reading(), 100);  // set for a later read
    c.CatchUp({0, 2});
    EXPECT_EQ(c.Reading(), 500);
    c.Waited();
    EXPECT_EQ(c.Reading(), 500 + FrameStepMs);  // a frame's step unless told otherwise
    c.SetReading({0, 3}, 7);
    EXPECT_EQ(c.Reading(), 500 + FrameStepMs);
    EXPECT_EQ(c.Now({1, 0}), 7);
}
