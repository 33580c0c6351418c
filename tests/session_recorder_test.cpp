// The recorder around a scripted platform that plays the user: what it
// writes must replay every read the program made, bit for bit, with every
// digest verified.

#include "session/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/frame_loop.h"
#include "session/apply.h"
#include "app/world_reset.h"
#include "platform/scripted/scripted_platform.h"
#include "tests/test_random.h"
#include "tools/replay/replay.h"

namespace {

// What every read of a run answered, in order, the random draws among them.
std::vector<double> Answers(const ScriptedPlatform& p) {
    std::vector<double> out;
    for (const RecordedCall& c : p.Calls())
        if (IsQuery(c.call)) out.push_back(c.result);
    return out;
}

struct Recorded {
    std::string text;
    std::vector<double> answers;
};

// Runs the program on `user`, through a recorder.
Recorded Record(ScriptedPlatform& user, bool (*endRequested)() = nullptr) {
    ResetWorld();
    user.SetRecording(true);
    SessionRecorder recorder(user, endRequested);
    EXPECT_EQ(RunTumble(recorder), 0);
    UsePlatform(nullptr);
    return {recorder.Text(), Answers(user)};
}

struct Replayed {
    std::vector<double> answers;
    int32_t frames = 0;
    int32_t verified = 0;
    std::string why;
};

// Replays a recording, checking its digests after every frame.
Replayed Replay(const std::string& text) {
    Replayed r;
    SessionScript script;
    if (!ParseSessionScript(text, script, r.why)) return r;
    ResetWorld();
    ScriptedPlatform p;
    ApplySessionScript(script, p);
    UsePlatform(&p);
    std::string why;
    EXPECT_TRUE(p.Start(why) && StartUp(why)) << why;
    DigestCheck check(script);
    for (; RunFrame(); ++r.frames) {
        if (!check.After(r.frames, r.why)) break;
        ++r.verified;
    }
    r.answers = Answers(p);
    UsePlatform(nullptr);
    return r;
}

// A user who drops boxes, drags with the mouse moving between the particle
// pass's reads, presses A and Escape at odd moments, and whose clock jumps.
void PlayRandomUser(ScriptedPlatform& user, uint32_t seed) {
    TestRandom rng(seed);
    const int32_t frames = 30 + static_cast<int32_t>(rng.Below(30));
    user.SetStartClock(static_cast<int32_t>(rng.Below(1000000)));
    user.SetClockStep(static_cast<int32_t>(20 + rng.Below(30)));
    auto somewhere = [&] {
        const int32_t frame = static_cast<int32_t>(rng.Below(static_cast<uint32_t>(frames)));
        return rng.Below(3) == 0 ? ScriptPoint(frame) : ScriptPoint(frame, static_cast<int32_t>(rng.Below(150)));
    };
    for (int i = 0; i < 8; ++i) user.HitKey(somewhere(), KeySpace, 1 + static_cast<int32_t>(rng.Below(2)));
    for (int i = 0; i < 3; ++i) user.HitKey(somewhere(), KeyA);
    for (int i = 0; i < 40; ++i)
        user.MoveMouse(somewhere(), static_cast<int32_t>(rng.Below(800)), static_cast<int32_t>(rng.Below(600)));
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0) user.PressMouse(somewhere());
        else user.ReleaseMouse(somewhere());
    }
    for (int i = 0; i < 5; ++i) user.SetClockReading(somewhere(), static_cast<int32_t>(rng.Below(2000000)) - 1000000);
    // Escape held and let go again within a frame: only the top of a frame ends the session.
    const ScriptPoint tap = somewhere();
    user.HoldKey({tap.frame, tap.read + 1}, KeyEscape);
    user.ReleaseKey({tap.frame, tap.read + 2}, KeyEscape);
    user.HoldKey(frames, KeyEscape);
}

bool endNow = false;
bool EndNow() { return endNow; }

}  // namespace

TEST(SessionRecorder, RandomSessionsReplayEveryReadWithEveryDigestVerified) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        ScriptedPlatform user;
        PlayRandomUser(user, seed);
        const Recorded rec = Record(user);
        const Replayed rep = Replay(rec.text);
        ASSERT_EQ(rep.why, "") << "seed " << seed << "\n" << rec.text;
        EXPECT_EQ(rep.verified, user.Frame()) << "seed " << seed;
        EXPECT_EQ(rep.frames, user.Frame()) << "seed " << seed;
        EXPECT_TRUE(rep.answers == rec.answers) << "seed " << seed << ": " << rep.answers.size() << " reads replayed of "
                                                << rec.answers.size();
    }
}

TEST(SessionRecorder, WritesAChangeAtItsFrameUnlessAReadOfTheFrameSawTheValueBefore) {
    ScriptedPlatform user;
    user.SetStartClock(5000);
    user.HitKey(2, KeySpace);
    user.MoveMouse(3, 100, 200);
    user.MoveMouse({4, 9}, 101, 200);  // after the frame's first mouse reads, seen at the next
    user.PressMouse(5);
    user.ReleaseMouse(6);
    user.HitKey(6, KeyA);
    user.HoldKey(8, KeyEscape);
    const std::string text = Record(user).text;
    for (const char* line : {"seed 5000\n", "frames 8\n", "at 0 read 0 millis 5000\n", "at 2 space\n",
                             "at 3 mouse 100 200\n", "at 4 read 11 mouse 101 200\n", "at 5 down\n", "at 6 up\n",
                             "at 6 key 65\n", "at 8 hold 27\n", "digest 7 "})
        EXPECT_NE(text.find(line), std::string::npos) << line << " is not in\n" << text;
    // One line for a move seen by both coordinates' reads.
    EXPECT_EQ(text.find("at 3 read"), std::string::npos) << text;
    // The clock steps by 33 as the replay's does: one setting at start-up is all it needs.
    EXPECT_EQ(text.find(" millis ", text.find("millis 5000") + 1), std::string::npos) << text;
    EXPECT_EQ(text.rfind("end\n"), text.size() - 4);
}

TEST(SessionRecorder, AnEndRequestedEndsTheSessionAtTheNextFrameTop) {
    ScriptedPlatform user;
    endNow = false;
    user.HoldKey(50, KeyEscape);
    ResetWorld();
    SessionRecorder recorder(user, EndNow);
    UsePlatform(&recorder);
    std::string why;
    ASSERT_TRUE(recorder.Start(why) && StartUp(why)) << why;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(RunFrame());
    endNow = true;
    EXPECT_FALSE(RunFrame());
    UsePlatform(nullptr);
    EXPECT_EQ(recorder.Frames(), 5);
    const Replayed rep = Replay(recorder.Text());
    EXPECT_EQ(rep.why, "");
    EXPECT_EQ(rep.verified, 5);
    endNow = false;
}

// What a recorder gives out as the session runs is whole frames, each ended
// by its digest, the head with the first; with what ends it, the same
// recording as one kept whole.
TEST(SessionRecorder, GivesOutWholeFramesAtTheirFlips) {
    ScriptedPlatform kept;
    PlayRandomUser(kept, 5);
    const std::string whole = Record(kept).text;

    ScriptedPlatform user;
    PlayRandomUser(user, 5);
    ResetWorld();
    SessionRecorder recorder(user);
    std::vector<std::string> given;
    recorder.StreamTo([&given](std::string_view lines) { given.emplace_back(lines); });
    ASSERT_EQ(RunTumble(recorder), 0);
    UsePlatform(nullptr);
    ASSERT_EQ(static_cast<int32_t>(given.size()), recorder.Frames());
    std::string streamed;
    for (size_t f = 0; f < given.size(); ++f) {
        const std::string& lines = given[f];
        EXPECT_EQ(lines.rfind("version 1\n", 0) == 0, f == 0) << "frame " << f;
        // Nothing after its digest, and no digest but its own.
        const size_t digest = lines.find("digest ");
        ASSERT_NE(digest, std::string::npos) << "frame " << f;
        EXPECT_EQ(lines.compare(digest, 8 + std::to_string(f).size(), "digest " + std::to_string(f) + " "), 0);
        EXPECT_EQ(lines.find('\n', digest), lines.size() - 1) << "frame " << f;
        streamed += lines;
    }
    EXPECT_EQ(recorder.Text(), recorder.Ending());
    EXPECT_TRUE(streamed + recorder.Ending() == whole) << streamed + recorder.Ending() << "\n----\n" << whole;
    EXPECT_EQ(recorder.Ending().substr(recorder.Ending().size() - 4), "end\n");
}

TEST(SessionRecorder, ReadsAScriptCannotNameAnswerAsTheReplayWould) {
    ScriptedPlatform user;
    user.PressMouse(0);
    SessionRecorder recorder(user);
    EXPECT_EQ(recorder.MouseIsDown(2), 0);  // a script has no other button
    EXPECT_EQ(recorder.KeyHits(300), 0);
    EXPECT_EQ(recorder.KeyIsDown(-1), 0);
    EXPECT_EQ(recorder.MouseIsDown(MouseLeft), 1);
    const std::string text = recorder.Text();
    EXPECT_NE(text.find("at 0 down\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("300"), std::string::npos) << text;
}
