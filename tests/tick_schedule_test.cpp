/*
 * Checks a fixed-period millisecond clock: whether a tick has passed since the last return, and
 * how long remains until the next.
 */
#include "platform/tick_schedule.h"

#include <gtest/gtest.h>

TEST(TickSchedule, ThirtyHertzTicksEvery33Ms) { EXPECT_EQ(TickSchedule::PeriodFor(30.0), 33u); }

TEST(TickSchedule, WaitsForTheFirstTickAfterStart) {
    TickSchedule t(1000, 33);
    EXPECT_FALSE(t.TickedSince(1000));
    EXPECT_FALSE(t.TickedSince(1032));
    EXPECT_EQ(t.MsUntilTick(1010), 23u);
    EXPECT_TRUE(t.TickedSince(1033));
}

TEST(TickSchedule, ReturningConsumesEveryMissedTick) {
    TickSchedule t(0, 33);
    // A slow frame: three ticks pass, yet one return consumes them all.
    t.Returned(100);
    // Ticks stay on the grid laid at the start: after 33, 66 and 99 comes 132, not 100 + 33.
    EXPECT_FALSE(t.TickedSince(100));
    EXPECT_FALSE(t.TickedSince(131));
    EXPECT_EQ(t.MsUntilTick(100), 32u);
    EXPECT_TRUE(t.TickedSince(132));
}

TEST(TickSchedule, LateWaitReturnsAtOnce) {
    TickSchedule t(0, 33);
    t.Returned(33);
    EXPECT_TRUE(t.TickedSince(70));
    EXPECT_EQ(t.MsUntilTick(70), 0u);
}

TEST(TickSchedule, CountsAcrossAClockWrap) {
    // Starts 16 ms before the 32-bit clock wraps, so the two checks fall at 16 and 17.
    const uint32_t start = 0xFFFFFFF0u;
    TickSchedule t(start, 33);
    EXPECT_FALSE(t.TickedSince(start + 32u));
    EXPECT_TRUE(t.TickedSince(start + 33u));  // wraps past zero
}
