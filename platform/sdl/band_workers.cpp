/*
 * Splits the rows of a task into bands, runs band 0 in the calling thread and the others in helper
 * threads. Run publishes the task under the mutex and raises the generation, which tells sleeping
 * helpers that there is new work; the last helper to finish wakes the caller. The task is shared
 * state, so one Run must end before another begins.
 */
#include "platform/sdl/band_workers.h"

#include <algorithm>

BandWorkers::BandWorkers(int32_t helpers) : helpers_(std::max(helpers, 0)) {}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so a helper about to sleep cannot miss it.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int32_t BandWorkers::HelpersHere() {
    const int32_t processors = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 0, 3);
}

void BandWorkers::Run(int32_t rows, int32_t width, const std::function<void(int32_t, int32_t)>& band) {
    const int64_t pixels = int64_t{rows} * std::max(width, 1);
    // With three helpers, 480 rows of 640 pixels would allow 9 bands and are cut to 4, of 120 rows
    // each. A task under two full bands stays in the caller.
    const int32_t bands =
        static_cast<int32_t>(std::clamp<int64_t>(pixels / kMinBandPixels, 1, int64_t{helpers_} + 1));
    if (bands <= 1 || rows < bands) {
        band(0, rows);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (static_cast<int32_t>(threads_.size()) < helpers_) {
            const int32_t index = static_cast<int32_t>(threads_.size()) + 1;
            threads_.emplace_back([this, index] { Serve(index); });
        }
        task_ = &band;
        rows_ = rows;
        bands_ = bands;
        pending_ = bands - 1;
        ++generation_;
    }
    wake_.notify_all();
    band(0, rows / bands);
    std::unique_lock<std::mutex> lock(mutex_);
    // The helpers use the caller's function through a pointer, so Run must not return before they
    // finish.
    done_.wait(lock, [this] { return pending_ == 0; });
    task_ = nullptr;
}

// Helper `index` takes band `index` of every task that has that many.
void BandWorkers::Serve(int32_t index) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        // Helpers without a band were not counted in pending_, so they go back to waiting without
        // touching it.
        if (index >= bands_) continue;
        const auto* task = task_;
        // Each band ends where the next begins, so uneven splits leave no gap: 10 rows in 4 bands
        // start at 0, 2, 5 and 7.
        const int32_t first = static_cast<int32_t>(int64_t{rows_} * index / bands_);
        const int32_t end = static_cast<int32_t>(int64_t{rows_} * (index + 1) / bands_);
        lock.unlock();
        (*task)(first, end);
        lock.lock();
        if (--pending_ == 0) done_.notify_one();
    }
}
