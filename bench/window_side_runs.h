#pragma once
// The window benchmark's figures for comparison, from the same frames of the
// same world as its window run: the physics alone against a platform that
// answers every query itself, and the frames drawn into memory by SDL's
// software renderer.

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_platform.h"

struct WorldSnapshot;

// Milliseconds per frame, in frame order.
struct SideRuns {
    std::vector<double> physicsMs;          // the physics alone
    std::vector<double> softwareDrawingMs;  // the software renderer's frames less their physics
};

class SideRunner {
public:
    // Loads the picture for the software renderer; false with a reason.
    bool Start(std::string& why);
    // Runs `frames` frames from `start` each way, adds their times to `runs`,
    // and puts the world back as the window run left it. The caller installs
    // its own platform again.
    void Run(const WorldSnapshot& start, int frames, SideRuns& runs);

private:
    BenchPlatform quiet_{false};
    BenchPlatform software_{true};
    const Image* picture_ = nullptr;
};
