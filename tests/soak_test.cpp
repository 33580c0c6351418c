// A long replay of the real start-up and frame loop: boxes dropped until the
// world is crowded, the mouse dragging particles at random, A pressed now and
// then. Nothing may become NaN or infinite, every particle must stand within
// the world bounds right after its own step, and memory may grow only while
// boxes are added.
//
// TUMBLE_SOAK_FRAMES shortens the run (the sanitizer build sets it); one box
// is dropped every 10 frames during the first half, so 20,000 frames drop
// 1,000 boxes and then run 10,000 frames with all of them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/world_reset.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "platform/scripted/scripted_platform.h"
#include "tests/finite_world.h"
#include "session/apply.h"

namespace {

// The address sanitizer keeps freed memory aside for a while, so resident
// memory says nothing about the world's own growth there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

int32_t SoakFrames() {
    const char* env = std::getenv("TUMBLE_SOAK_FRAMES");
    return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 20000;
}

// The session as the replay's script: a box every 10 frames in the first
// half; drags of 5 to 60 frames to random places; A about every 200 frames.
std::string SoakScript(int32_t frames, uint32_t seed) {
    std::mt19937 rng(seed);
    const auto below = [&rng](int32_t n) { return int32_t(rng() % uint32_t(n)); };
    std::string s = "frames " + std::to_string(frames) + "\n";
    for (int32_t f = 0; f < frames / 2; f += 10) s += "at " + std::to_string(f) + " space\n";
    for (int32_t f = below(30); f < frames; f += 20 + below(120)) {
        const int32_t until = std::min(frames - 1, f + 5 + below(56));
        s += "at " + std::to_string(f) + " mouse " + std::to_string(below(800)) + " " +
             std::to_string(below(600)) + "\nat " + std::to_string(f) + " down\n";
        s += "at " + std::to_string(until) + " mouse " + std::to_string(below(800)) + " " +
             std::to_string(below(600)) + "\nat " + std::to_string(until) + " up\n";
    }
    for (int32_t f = below(200); f < frames; f += 100 + below(200)) s += "at " + std::to_string(f) + " key 65\n";
    return s;
}

long ResidentKib() {
    std::ifstream statm("/proc/self/statm");
    long total = 0, resident = 0;
    statm >> total >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A particle stands within the bounds when no test of the clamp would fire
// on it, or when it sits exactly where the clamp puts it: the float nearest
// WorldRight - Siz may lie a rounding beyond the bound once Siz is added.
// The segment collision comes after the clamp; it moves a particle at most
// Siz from a segment, and the scene's segments lie further than 2 Siz
// inside the bounds, so it cannot take a particle out of them.
bool WithinBounds(const Verlet& p) {
    const double x = p.X, y = p.Y, siz = p.Siz;
    const auto atClamp = [siz](float v, int32_t bound, double sign) {
        return v == static_cast<float>(double(bound) - sign * siz);
    };
    const bool inX = (!(x + siz > WorldRight) || atClamp(p.X, WorldRight, 1.0)) &&
                     (!(x - siz < WorldLeft) || atClamp(p.X, WorldLeft, -1.0));
    const bool inY = (!(y + siz > WorldBottom) || atClamp(p.Y, WorldBottom, 1.0)) &&
                     (!(y - siz < WorldTop) || atClamp(p.Y, WorldTop, -1.0));
    return inX && inY;
}

// Sees each particle right after its own step: the pass's last act for a
// particle is reading the mouse for the nearest-particle search, once per
// active particle in registry order. A particle pass is known by its first
// call, SetScale, within the frame's physics; the drag's button test and
// the end of the physics close it. The number of mouse reads is checked
// against the active particles, so a pass that read the mouse differently
// fails here instead of checking the wrong particles.
class SoakPlatform final : public ScriptedPlatform, public FramePhases {
public:
    void PhysicsBegin() override { inPhysics_ = true; }
    void PhysicsEnd() override {
        EndPass();
        inPhysics_ = false;
    }

    void Draw(const DrawCall& call) override {
        ScriptedPlatform::Draw(call);
        if (call.call != Call::SetScale || !inPhysics_) return;
        EndPass();
        inPass_ = true;
        next_ = 0;
        seen_ = 0;
    }
    int32_t MouseIsDown(int32_t button) override {
        EndPass();
        return ScriptedPlatform::MouseIsDown(button);
    }
    int32_t MouseX() override {
        if (inPass_) SeeNextParticle();
        return ScriptedPlatform::MouseX();
    }

    int64_t particleSteps = 0;
    int64_t outOfBounds = 0;
    int64_t passes = 0;
    int64_t miscounted = 0;
    std::string firstFault;

private:
    void SeeNextParticle() {
        while (next_ < VerletList.size() && VerletList[next_].active != 1) ++next_;
        if (next_ >= VerletList.size()) {
            ++seen_;  // more reads than active particles: counted as a fault at the end of the pass
            return;
        }
        const Verlet& p = VerletList[next_++];
        ++seen_;
        ++particleSteps;
        if (!WithinBounds(p)) {
            if (outOfBounds++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "particle %zu at (%.9g, %.9g), Siz %.9g, after its step", next_ - 1,
                              double(p.X), double(p.Y), double(p.Siz));
                firstFault = text;
            }
        }
    }
    void EndPass() {
        if (!inPass_) return;
        inPass_ = false;
        ++passes;
        size_t active = 0;
        for (const Verlet& v : VerletList) active += v.active == 1 ? 1 : 0;
        if (seen_ != active) ++miscounted;
    }

    bool inPhysics_ = false;
    bool inPass_ = false;
    size_t next_ = 0;
    size_t seen_ = 0;
};

struct RssSample {
    int32_t frame;
    int32_t boxes;
    int32_t particles;
    long kib;
};

class Soak : public testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override {
        FramePhaseObserver = nullptr;
        UsePlatform(nullptr);
        ResetWorld();
    }
};

TEST_F(Soak, CrowdedWorldStaysFiniteInBoundsAndGrowsOnlyWithItsBoxes) {
    const int32_t frames = SoakFrames();
    SessionScript script;
    std::string why;
    ASSERT_TRUE(ParseSessionScript(SoakScript(frames, 7), script, why)) << why;

    SoakPlatform platform;
    platform.SetRecording(false);
    ApplySessionScript(script, platform);
    UsePlatform(&platform);
    FramePhaseObserver = &platform;
    ASSERT_TRUE(platform.Start(why) && StartUp(why)) << why;

    const int32_t every = std::max(1, frames / 20);
    std::vector<RssSample> samples{{0, 0, VerletCount, ResidentKib()}};
    const auto start = std::chrono::steady_clock::now();
    int32_t ran = 0;
    while (RunFrame()) {
        ++ran;
        const int64_t bad = FirstNonFiniteParticle();
        ASSERT_EQ(bad, -1) << "frame " << ran - 1 << ": " << DescribeParticle(bad);
        if (ran % every == 0) samples.push_back({ran, BoxCounter - 2, VerletCount, ResidentKib()});
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(ran, frames);
    const int32_t boxes = (frames / 2 + 9) / 10;
    EXPECT_EQ(BoxCounter - 2, boxes);
    EXPECT_EQ(VerletCount, 6 + 4 * boxes);
    EXPECT_EQ(ConstraintCount, 6 * boxes);
    EXPECT_EQ(platform.outOfBounds, 0) << "first: " << platform.firstFault;
    EXPECT_EQ(platform.miscounted, 0) << "passes whose mouse reads did not match the active particles";
    EXPECT_EQ(platform.passes, 2 * int64_t(frames));
    EXPECT_GT(platform.particleSteps, 0);

    // While boxes are added the world grows by what they hold; once they are
    // all in, nothing may grow at all but the allocator's own slack.
    const RssSample& first = samples.front();
    const RssSample* full = &samples.back();
    for (const RssSample& s : samples) {
        if (s.boxes == boxes) {
            full = &s;
            break;
        }
    }
    const RssSample& last = samples.back();
    std::printf("soak: %d frames, %d boxes, %d particles, %.1f s\n", ran, BoxCounter - 2, VerletCount, seconds);
    for (const RssSample& s : samples)
        std::printf("soak: frame %6d  boxes %5d  particles %5d  rss %7ld KiB\n", s.frame, s.boxes, s.particles,
                    s.kib);
    const long perBox = boxes > 0 ? (full->kib - first.kib) * 1024 / boxes : 0;
    std::printf("soak: %ld bytes per box while dropping, %ld KiB after the last box\n", perBox,
                last.kib - full->kib);
    if (kSanitized) return;
    EXPECT_LE(full->kib - first.kib, 4L * boxes + 1024) << "more than 4 KiB per box while dropping";
    EXPECT_LE(last.kib - full->kib, 256) << "memory grew after the last box";
}

}  // namespace
