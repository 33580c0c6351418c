// Seeking in a replayed session: from a snapshot kept on the way, the frame
// sought is the frame of the straight replay, its world bit for bit and every
// platform call it makes, forwards and backwards, with the snapshots thinned
// to fit their budget; and the store that keeps them within it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/world_reset.h"
#include "platform/scripted/scripted_platform.h"
#include "session/apply.h"
#include "session/recorder.h"
#include "session/script.h"
#include "session/world_digest.h"
#include "tools/common/frame_timing.h"
#include "tools/replay/frame_seeker.h"
#include "tools/replay/replay.h"
#include "tools/replay/snapshot_store.h"

namespace {

constexpr int32_t kFrames = 90;

// A user who drops boxes, drags one while the particle pass reads the mouse,
// resets the rates with A, and whose clock once stands still for a frame
// (its fastest frame is 0 ms until the reset) and once jumps mid-frame:
// every kind of input a snapshot must put back.
SessionScript Recording() {
    ResetWorld();
    ScriptedPlatform user;
    user.SetStartClock(4321);
    for (int32_t f : {2, 9, 17, 30, 31, 44, 60}) user.HitKey(f, KeySpace);
    user.MoveMouse(12, 250, 120);
    user.PressMouse({40, 7});
    user.MoveMouse({46, 19}, 420, 240);
    user.MoveMouse({52, 3}, 380, 300);
    user.ReleaseMouse(58);
    user.HitKey(50, KeyA);
    user.SetClockReading(20, 4321 + 33 * 19);
    user.SetClockReading({66, 2}, 99999);
    user.HoldKey(kFrames, KeyEscape);
    SessionRecorder recorder(user);
    EXPECT_EQ(RunTumble(recorder), 0);
    UsePlatform(nullptr);
    SessionScript script;
    std::string why;
    EXPECT_TRUE(ParseSessionScript(recorder.Text(), script, why)) << why;
    return script;
}

// What a frame did: every call with its arguments and results and the
// drawing state it left, and the world after it.
struct FrameSeen {
    std::vector<std::string> calls;
    WorldDigest world;
};

FrameSeen Seen(const ScriptedPlatform& p, int32_t frame) {
    FrameSeen seen;
    for (const RecordedCall& c : p.CallsInFrame(frame)) {
        const DrawState& d = c.state;
        seen.calls.push_back(DescribeCall(c) + " | " + std::to_string(d.r) + " " + std::to_string(d.g) + " " +
                             std::to_string(d.b) + " " + std::to_string(d.alpha) + " " + std::to_string(d.blend) +
                             " " + std::to_string(d.rotation) + " " + std::to_string(d.scaleX) + " " +
                             std::to_string(d.scaleY));
    }
    seen.world = DigestWorld();
    return seen;
}

// The session on a scripted platform of its own, started.
class Session {
public:
    explicit Session(const SessionScript& script) {
        ResetWorld();
        ApplySessionScript(script, platform);
    }
    void Start() {
        std::string why;
        ASSERT_TRUE(platform.Start(why) && StartUp(why)) << why;
    }

    ScriptedPlatform platform;
    FrameClock clock;
    // Before the platform's script is kept by a seeker, which Start follows.
    InstalledReplay installed{platform, clock, ContactMode::Fast};
};

std::vector<FrameSeen> Straight(const SessionScript& script) {
    Session s(script);
    s.Start();
    // Frame 0's calls are its own, without the start-up's.
    s.platform.ClearCalls();
    std::vector<FrameSeen> frames;
    for (int32_t f = 0; f < script.frames; ++f) {
        EXPECT_TRUE(RunFrame());
        frames.push_back(Seen(s.platform, f));
    }
    UsePlatform(nullptr);
    return frames;
}

// Runs `seeker`'s session on to `frame` and then that frame; what it did.
FrameSeen SeekTo(FrameSeeker& seeker, ScriptedPlatform& p, int32_t frame) {
    seeker.GoTowards(frame);
    while (seeker.Next() < frame) {
        seeker.BeforeFrame();
        EXPECT_TRUE(RunFrame());
    }
    p.ClearCalls();
    seeker.BeforeFrame();
    EXPECT_TRUE(RunFrame());
    return Seen(p, frame);
}

void ExpectSame(const FrameSeen& sought, const FrameSeen& straight, const std::string& what) {
    EXPECT_EQ(FirstDifference(straight.world, sought.world), "") << what;
    EXPECT_EQ(sought.calls, straight.calls) << what;
}

}  // namespace

TEST(FrameSeek, EverySeekLandsOnTheStraightReplaysFrame) {
    const SessionScript script = Recording();
    ASSERT_EQ(script.frames, kFrames);
    const std::vector<FrameSeen> straight = Straight(script);
    struct Case {
        const char* what;
        size_t budget;  // for the snapshots
        bool runThroughFirst;
        std::vector<int32_t> seeks;
    };
    // A budget of a few snapshots thins them to a few dozen frames apart.
    const size_t small = 12 * 1024;
    const Case cases[] = {
        {"back, forward, to the first and last frames", SnapshotStore::DefaultBudget, true,
         {45, 10, 31, 0, kFrames - 1, kFrames - 1, 5, 66, 67, 30}},
        {"ahead of every snapshot kept, then back", SnapshotStore::DefaultBudget, false, {70, 20, 89, 1}},
        {"with snapshots thinned to fit a small budget", small, true, {88, 3, 50, 49, 51, 0, 61}},
    };
    for (const Case& c : cases) {
        Session s(script);
        FrameSeeker seeker(s.platform, c.budget);
        s.Start();
        if (c.runThroughFirst) {
            while (seeker.Next() < script.frames) {
                seeker.BeforeFrame();
                ASSERT_TRUE(RunFrame());
            }
        }
        for (int32_t f : c.seeks) {
            const std::string what = std::string(c.what) + ": frame " + std::to_string(f);
            ExpectSame(SeekTo(seeker, s.platform, f), straight[static_cast<size_t>(f)], what);
            // And on from there, as the viewer plays on after a seek.
            if (f + 1 < script.frames) ExpectSame(SeekTo(seeker, s.platform, f + 1), straight[static_cast<size_t>(f + 1)],
                                                  what + ", then the next");
        }
        EXPECT_LE(seeker.Store().Bytes(), c.budget) << c.what;
        if (c.budget == small) {
            EXPECT_GT(seeker.Store().Interval(), 8) << c.what;
        }
        UsePlatform(nullptr);
    }
}

TEST(FrameSeek, TheStoreKeepsWithinItsBudgetAndFindsTheLatestBefore) {
    // Snapshots of an empty world are all of one size.
    const size_t each = SessionSnapshot{}.Bytes();
    SnapshotStore store(10 * each);
    for (int32_t f = 0; f < 1000; ++f) {
        if (!store.Wants(f)) continue;
        SessionSnapshot s;
        s.frame = f;
        store.Keep(std::move(s), 0);
        ASSERT_LE(store.Bytes(), store.Budget()) << "frame " << f;
    }
    // 1000 frames in at most 10 snapshots: 128 frames apart, from frame 0.
    EXPECT_EQ(store.Interval(), 128);
    EXPECT_EQ(store.Count(), 8u);
    struct Case {
        int32_t frame;
        int32_t found;
    };
    for (const Case c : {Case{0, 0}, Case{127, 0}, Case{128, 128}, Case{500, 384}, Case{999, 896}, Case{5000, 896}}) {
        const SessionSnapshot* s = store.AtOrBefore(c.frame);
        ASSERT_NE(s, nullptr) << c.frame;
        EXPECT_EQ(s->frame, c.found) << c.frame;
    }
    EXPECT_EQ(store.AtOrBefore(-1), nullptr);
    // A snapshot that cannot fit at all is not kept, and frame 0 stays.
    SnapshotStore tiny(each / 2);
    SessionSnapshot s;
    tiny.Keep(std::move(s), 0);
    EXPECT_EQ(tiny.Count(), 0u);
}

// The interval planned from a script: its snapshots, and the records kept
// for them, fit the budget as the replay runs through, so that it never has
// to thin them; one frame fewer would not have fitted.
TEST(FrameSeek, TheIntervalPlannedFromTheScriptFitsTheBudgetFromTheStart) {
    SessionScript script;
    script.frames = 400;
    for (int32_t f = 5; f < 300; f += 15) script.events.push_back({f, -1, ScriptEvent::Kind::Hit, KeySpace});
    const size_t budget = 60 * SessionSnapshot::BytesFor(50);
    const int32_t planned = SnapshotStore::PlanInterval(script, budget);
    ASSERT_GT(planned, 2);
    ASSERT_LT(planned, 40);
    struct Case {
        int32_t interval;
        bool thinned;
    };
    for (const Case c : {Case{planned, false}, Case{planned - 2, true}}) {
        Session s(script);
        FrameSeeker seeker(s.platform, budget, c.interval);
        s.Start();
        while (seeker.Next() < script.frames) {
            seeker.BeforeFrame();
            ASSERT_TRUE(RunFrame());
        }
        EXPECT_LE(seeker.Bytes(), budget) << c.interval;
        EXPECT_EQ(seeker.Store().Interval() != c.interval, c.thinned) << "started at " << c.interval;
        UsePlatform(nullptr);
    }
    // A session of one frame, or none, keeps one snapshot, frame 0's.
    script.frames = 1;
    EXPECT_EQ(SnapshotStore::PlanInterval(script, budget), 1);
}
