#pragma once
// Threads that share out the rows of one task between them and the caller:
// filling a part of a turned copy that covers much of the window, where each
// pixel depends on the picture alone and a row's cost is the same anywhere.
// The helpers start on first use and wait for work between tasks.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class BandWorkers {
public:
    // Pixels a band takes at least: fewer and the hand-over costs more than it saves.
    static constexpr int64_t kMinBandPixels = int64_t{1} << 15;

    // `helpers` threads beside the caller; none runs every band in the caller.
    explicit BandWorkers(int32_t helpers);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // Helpers for this machine: one for each processor beyond the caller's,
    // three at most.
    static int32_t HelpersHere();

    // Calls band(first, end) for bands of rows [0, rows) of `width` pixels
    // each, one band to each thread taking part, and returns when every band
    // is done. `band` must be safe to call from several threads at once.
    void Run(int32_t rows, int32_t width, const std::function<void(int32_t, int32_t)>& band);

private:
    void Serve(int32_t index);

    int32_t helpers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int32_t, int32_t)>* task_ = nullptr;
    int32_t rows_ = 0;
    int32_t bands_ = 0;
    int32_t pending_ = 0;
    uint64_t generation_ = 0;
    bool stopping_ = false;
};
