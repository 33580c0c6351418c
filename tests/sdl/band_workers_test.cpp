// The helper threads that fill large parts of turned pictures: every row of
// a task is done once, by whichever thread, and the task is over when Run
// returns, however many tasks come one after another.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/sdl/band_workers.h"

TEST(BandWorkers, DoEveryRowOnceBeforeRunReturns) {
    for (const int32_t helpers : {0, 1, 3}) {
        BandWorkers workers(helpers);
        for (int32_t task = 0; task < 300; ++task) {
            // From one row to many, narrow rows that make one band, wide ones that make several.
            const int32_t rows = 1 + (task * 37) % 700;
            const int32_t width = task % 3 == 0 ? 16 : 800;
            std::vector<std::atomic<int32_t>> done(static_cast<size_t>(rows));
            std::atomic<int32_t> threads{0};
            workers.Run(rows, width, [&](int32_t first, int32_t end) {
                threads.fetch_add(1);
                for (int32_t r = first; r < end; ++r) done[static_cast<size_t>(r)].fetch_add(1);
            });
            for (int32_t r = 0; r < rows; ++r)
                ASSERT_EQ(done[static_cast<size_t>(r)].load(), 1)
                    << helpers << " helpers, task " << task << ", row " << r << " of " << rows;
            const int64_t bands = int64_t{rows} * width / BandWorkers::kMinBandPixels;
            EXPECT_LE(threads.load(), std::max<int64_t>(1, std::min<int64_t>(bands, helpers + 1)));
        }
    }
}

TEST(BandWorkers, AreAtMostThreeAndNoneOnOneProcessor) {
    const int32_t here = BandWorkers::HelpersHere();
    EXPECT_GE(here, 0);
    EXPECT_LE(here, 3);
    if (std::thread::hardware_concurrency() == 1) {
        EXPECT_EQ(here, 0);
    }
}
