// The real window back end's cost per frame must not grow with the particle
// count: the particle pass reads the mouse for every particle, and a query
// that asked the display each time would pay for a trip to it per particle.
// Run under an X server by window_cost_test.sh: the real SDL platform, its
// window, renderer, timer and event handling, with boxes dropped by Space
// presses on SDL's own event queue.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/frame_loop.h"
#include "tools/common/frame_timing.h"
#include "physics/verlet.h"
#include "platform/sdl/input.h"
#include "platform/sdl/testing/key_taps.h"
#include "platform/sdl/window.h"

namespace {

constexpr int kBoxes = 200;
constexpr int kFrames = 30;
// The timer's wait asks the display at least twice (its wait and the events
// at the tick), more when events come while it waits; the frame's first query
// may ask once more.
constexpr double kPollsBesideWork = 6.0;

class WindowCost : public ::testing::Test {
protected:
    void SetUp() override {
        UsePlatform(window.get());
        std::string why;
        ASSERT_TRUE(window->Start(why) && StartUp(why)) << why;
        FramePhaseObserver = &clock;
    }
    void TearDown() override {
        FramePhaseObserver = nullptr;
        UsePlatform(nullptr);
    }
    void Frame() {
        clock.FrameBegin();
        ASSERT_TRUE(RunFrame());
        clock.FrameEnd();
    }

    std::unique_ptr<Platform> window = MakeSdlPlatform();
    FrameClock clock;
};

}  // namespace

TEST_F(WindowCost, DisplayPollsPerFrameAreBoundedByTheWorkNotTheParticles) {
    int tapped = -1;
    for (int frame = 0; BoxCounter - 2 < kBoxes; ++frame) {
        ASSERT_LT(frame, kBoxes * 4) << "Space presses dropped only " << BoxCounter - 2 << " boxes";
        if (BoxCounter != tapped) {
            std::string why;
            ASSERT_TRUE(PushKeyTap(KeySpace, why)) << why;
            tapped = BoxCounter;
        }
        ASSERT_NO_FATAL_FAILURE(Frame());
    }
    const double interval = std::chrono::duration<double, std::milli>(SdlInput::kFreshness).count();
    double allowed = 0.0;
    const int64_t before = DisplayPolls();
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_NO_FATAL_FAILURE(Frame());
        allowed += kPollsBesideWork + clock.WorkMs() / interval;
    }
    const int64_t polls = DisplayPolls() - before;
    // Each particle is asked for the mouse four times a frame.
    const double queries = 4.0 * VerletCount * kFrames;
    EXPECT_LE(static_cast<double>(polls), allowed)
        << polls << " display polls in " << kFrames << " frames of " << VerletCount << " particles (" << queries
        << " mouse queries)";
    EXPECT_GE(polls, kFrames) << "the timer's waits ask the display every frame";
}
