/*
 * Tests a check that tells whether a span of time has passed. The first test feeds invented
 * counter readings to the conversion from span to ticks, so its results are exact. The second
 * marks and sleeps on the real clock.
 */
#include "platform/sdl/elapsed_check.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(ElapsedCheck, SpanTicksComeFromTheRateBelowItNeverAbove) {
    const ElapsedCheck::Clock::time_point t0{};
    struct Case {
        const char* what;
        uint64_t ticks0, ticks1;
        std::chrono::nanoseconds base, span;
        uint64_t expected;
    };
    // In the first case 60,000,000 ticks in 20 ms make 3,000,000 per ms, and 99% of that,
    // 2,970,000, is expected. A zero means no usable count.
    const Case cases[] = {
        {"3 GHz, 1 ms", 1000, 1000 + 60'000'000, 20ms, 1ms, 2'970'000},
        {"1 GHz over a second, 1 ms", 0, 1'000'000'000, 1s, 1ms, 990'000},
        {"too short a base says nothing", 0, 30'000'000, 10ms, 1ms, 0},
        {"a counter that went back says nothing", 5'000'000, 4'000'000, 1s, 1ms, 0},
        {"a span below a tick says nothing", 0, 20, 20ms, 1ns, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElapsedCheck::SpanTicks(c.ticks0, t0, c.ticks1, t0 + c.base, c.span), c.expected) << c.what;
    }
}

TEST(ElapsedCheck, PassedBeforeAnyMarkThenOnlyOnceTheSpanIsOver) {
    ElapsedCheck check(20ms);
    EXPECT_TRUE(check.Passed());
    // Past the calibration's base, so that both ways of telling are used.
    for (int round = 0; round < 2; ++round) {
        check.Mark();
        EXPECT_FALSE(check.Passed());
        std::this_thread::sleep_for(25ms);
        EXPECT_TRUE(check.Passed());
        std::this_thread::sleep_for(ElapsedCheck::kBase);
    }
}
