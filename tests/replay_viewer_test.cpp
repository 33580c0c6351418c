// The replay's window keys and its progress line, apart from any window.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "tools/replay/drawn/draw_log.h"
#include "tools/replay/replay_progress.h"
#include "tools/replay/drawn/timeline_bar.h"
#include "tools/replay/drawn/viewer_controls.h"

namespace {

using Keys = ViewerControls::Keys;

// One look's keys, each press named.
Keys Look(int32_t pause, int32_t step, int32_t faster, int32_t slower, bool escape = false) {
    // The numbers count presses since the look before, so one look can hold several of the same
    // key. Fields not set here keep their defaults and ask for no frame.
    Keys k;
    k.pause = pause;
    k.step = step;
    k.faster = faster;
    k.slower = slower;
    k.escape = escape;
    return k;
}
Keys Back(int32_t n) {
    Keys k;
    k.back = n;
    return k;
}
Keys Home() {
    Keys k;
    k.first = true;
    return k;
}
Keys End() {
    Keys k;
    k.last = true;
    return k;
}
// The frame is passed on unchecked; Take holds it to the last frame.
Keys Pointed(int32_t frame) {
    Keys k;
    k.pointed = frame;
    return k;
}

}  // namespace

TEST(ViewerControls, KeysPauseStepChangeTheSpeedAndEnd) {
    struct Case {
        const char* what;
        std::vector<Keys> looks;  // each followed by a frame shown when not paused
        bool paused;
        double hertz;
        const char* line;  // at frame 7
    };
    // Speeds go by doublings of 30: three up reach 240, two down reach 7.5, and further presses
    // change nothing. Pause works by parity, so two presses in one look leave the viewer playing.
    const Case cases[] = {
        {"plays at 30 to start with", {}, false, 30.0, "frame 7  1x"},
        {"P pauses", {Look(1, 0, 0, 0)}, true, 30.0, "frame 7  1x  paused"},
        {"P twice between looks resumes", {Look(2, 0, 0, 0)}, false, 30.0, "frame 7  1x"},
        {"P again resumes", {Look(1, 0, 0, 0), Look(1, 0, 0, 0)}, false, 30.0, "frame 7  1x"},
        {"Right plays nothing unless paused", {Look(0, 1, 0, 0)}, false, 30.0, "frame 7  1x"},
        {"Right while paused shows one frame", {Look(1, 0, 0, 0), Look(0, 1, 0, 0)}, true, 30.0,
         "frame 7  1x  paused"},
        {"+ doubles", {Look(0, 0, 1, 0)}, false, 60.0, "frame 7  2x"},
        {"+ stops at 8x", {Look(0, 0, 9, 0)}, false, 240.0, "frame 7  8x"},
        {"- stops at 1/4x", {Look(0, 0, 0, 5)}, false, 7.5, "frame 7  1/4x"},
        {"+ and - together cancel", {Look(0, 0, 2, 2)}, false, 30.0, "frame 7  1x"},
    };
    for (const Case& c : cases) {
        ViewerControls v;
        for (const Keys& k : c.looks) {
            v.Take(k);
            // Stands in for the viewer's loop, which shows a frame whenever the controls aren't
            // paused. Shown uses up an asked step; without it the case of Right while paused would
            // end still playing.
            if (!v.Paused()) v.Shown();
        }
        EXPECT_EQ(v.Paused(), c.paused) << c.what;
        // Exact comparison works because 30 times a power of two, such as 7.5, has an exact
        // double.
        EXPECT_EQ(v.Hertz(), c.hertz) << c.what;
        EXPECT_EQ(v.StatusLine(7, false), c.line) << c.what;
        EXPECT_FALSE(v.Ending()) << c.what;
        EXPECT_FALSE(v.SeekAsked()) << c.what;
    }
}

TEST(ViewerControls, AStepPlaysExactlyOneFrameAndEscapeEndsEvenWhilePaused) {
    ViewerControls v;
    v.Take(Look(1, 0, 0, 0));
    // Two presses of Right in one look are two steps, so Paused stays false until Shown has been
    // called twice.
    v.Take(Look(0, 2, 0, 0));
    EXPECT_FALSE(v.Paused());
    v.Shown();
    EXPECT_FALSE(v.Paused());
    v.Shown();
    EXPECT_TRUE(v.Paused());
    v.Take(Look(0, 0, 0, 0, true));
    EXPECT_TRUE(v.Ending());
    // The steps ran out and left the viewer paused, but at the end of the session "end" stands in
    // the line where "paused" would.
    EXPECT_EQ(v.StatusLine(12, true), "frame 12  1x  end");
}

TEST(ViewerControls, HomeEndLeftAndTheBarAskForAFrame) {
    constexpr int32_t kShown = 40;
    constexpr int32_t kLast = 99;
    struct Case {
        const char* what;
        bool paused;
        std::vector<Keys> looks;
        // Empty when the looks ask for no frame at all, which differs from asking for frame 0.
        std::optional<int32_t> sought;
    };
    // Back counts from a seek still waiting, otherwise from the shown frame: End then two back
    // gives 99 - 2 = 97, not 40 - 2 = 38. Home then one back would be -1 and is held at 0.
    const Case cases[] = {
        {"Home goes to the first frame", false, {Home()}, 0},
        {"End goes to the last frame", false, {End()}, kLast},
        {"Left while paused goes one back", true, {Back(1)}, kShown - 1},
        {"Left three times between looks goes three back", true, {Back(3)}, kShown - 3},
        {"Left from the seek not yet made goes on back from it", true, {Home(), Back(1)}, 0},
        {"Left after End goes back from the last frame", true, {End(), Back(2)}, kLast - 2},
        {"Left while playing does nothing, as Right", false, {Back(1)}, std::nullopt},
        {"the bar points at a frame", false, {Pointed(73)}, 73},
        {"the bar's frame past the last is the last", true, {Pointed(500)}, kLast},
        {"the latest look's frame is sought", false, {Pointed(5), Pointed(6)}, 6},
    };
    for (const Case& c : cases) {
        ViewerControls v;
        if (c.paused) v.Take(Look(1, 0, 0, 0), kShown, kLast);
        // No seek is taken between the looks, so a later look meets the one that an earlier look
        // left waiting.
        for (const Keys& k : c.looks) v.Take(k, kShown, kLast);
        // Taking the seek also clears it, so the viewer doesn't make the same jump again on its
        // next round.
        EXPECT_EQ(v.TakeSeek(), c.sought) << c.what;
        EXPECT_FALSE(v.SeekAsked()) << c.what << ": taken once";
        EXPECT_EQ(v.Paused(), c.paused) << c.what;
    }
}

TEST(ViewerControls, ASeekForgetsTheStepsAskedBeforeIt) {
    // The two steps asked for make Paused false. Home must drop them, or two frames would play on
    // from the frame sought before the viewer paused again.
    ViewerControls v;
    v.Take(Look(1, 0, 0, 0), 10, 50);
    v.Take(Look(0, 2, 0, 0), 10, 50);
    EXPECT_FALSE(v.Paused());
    v.Take(Home(), 10, 50);
    EXPECT_TRUE(v.Paused());
    EXPECT_EQ(v.TakeSeek(), 0);
}

TEST(ReplayProgress, ShowsOnlyForAReplayOfMoreThanASecond) {
    struct Case {
        int32_t done, frames;
        double seconds;
        const char* line;
    };
    // The rate is done / seconds, and the time left is the remaining frames over that rate,
    // rounded up: 250 in 0.5 s is 500 a second, and 750 / 500 = 1.5 gives 2 s. One frame left at
    // 100 a second still reads 1 s. With no frame done there is no rate, hence no line.
    const Case cases[] = {
        {100, 1000, 0.1, ""},     // too early to tell
        {500, 1000, 0.4, ""},     // done in 0.8 s
        {250, 1000, 0.5, "frame 250 of 1000, 500 frames/s, 2 s left"},
        {999, 1000, 9.99, "frame 999 of 1000, 100 frames/s, 1 s left"},
        {10, 100000, 2.0, "frame 10 of 100000, 5 frames/s, 19998 s left"},
        {0, 1000, 5.0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplayProgress::Line(c.done, c.frames, c.seconds), c.line) << c.done;
}

TEST(ReplayProgress, WritesNothingWhereItMayNotShow) {
    std::FILE* out = std::tmpfile();
    {
        // The inner block ends the progress object before the file is measured, so anything
        // written on its destruction would count as well.
        ReplayProgress progress(out, false, 10);
        for (int32_t f = 0; f < 10; ++f) progress.Ran(f);
    }
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);
}

TEST(DrawLog, DrawsAFrameAgainCallForCallInTheStateItStartedIn) {
    ScriptedPlatform first;
    ScriptedPlatform again;
    // Never drawn for real; its address alone is compared, to show that the same picture is passed
    // on.
    const Image picture;
    DrawLog log;
    // The frame before leaves blend 3 and a colour behind; the frame drawn
    // again starts from them, as its water band does.
    auto before = [&](auto& target) {
        target.Cls();
        target.SetBlend(3);
        target.SetColor(10, 20, 30);
    };
    // Sets alpha, scale and rotation itself but neither blend nor colour, so those two can only
    // come from the frame before.
    auto draw = [&](auto& target) {
        target.Cls();
        target.SetAlpha(0.5f);
        target.DrawRect(0, 500, 800, 480);
        target.SetScale(1.0f, 2.0f);
        target.SetRotation(-134.25f);
        target.DrawImage(&picture, 10.5f, -3.25f, 0);
        target.DrawLine(1, 2, 3, 4, 1);
        target.DrawText("FPS: 30", 1, 1);
        target.DrawText("Box Counter! 4", 300, 1);
    };
    before(first);
    // Drops the recorded calls but keeps the state, so the first call compared already has blend 3
    // in force.
    first.ClearCalls();
    draw(first);
    before(log);
    draw(log);
    // A state unlike the one left by the frame before: if the log didn't restore its own, the
    // blend and the red value compared below would differ.
    again.SetBlend(1);
    again.SetColor(255, 255, 255);
    again.ClearCalls();
    log.DrawAgain(again);
    // The state first, in five calls, then the frame.
    constexpr size_t kStateCalls = 5;
    // The count also shows that the log holds just the latest frame: the calls made by `before`
    // aren't drawn again. It must hold before the loop indexes both lists.
    ASSERT_EQ(again.Calls().size(), first.Calls().size() + kStateCalls);
    for (size_t i = 0; i < first.Calls().size(); ++i) {
        const RecordedCall& a = again.Calls()[i + kStateCalls];
        const RecordedCall& f = first.Calls()[i];
        EXPECT_EQ(DescribeCall(a), DescribeCall(f));
        EXPECT_EQ(a.image, f.image);
        EXPECT_EQ(a.state.blend, f.state.blend) << DescribeCall(f);
        EXPECT_EQ(a.state.r, f.state.r) << DescribeCall(f);
        EXPECT_EQ(a.state.alpha, f.state.alpha) << DescribeCall(f);
    }
}

TEST(TimelineBar, PointsAtEveryFrameFromTheFirstToTheLast) {
    struct Case {
        int32_t last;
        bool cutOff;
    };
    // With last 0 both ends of the track mean the same frame, where a plain division by last would
    // fail. With 17999 there are far more frames than columns, so many frames share one.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{387, false}, Case{99, true}, Case{17999, false}}) {
        const TimelineBar bar(c.last, c.cutOff);
        const std::string what = "last " + std::to_string(c.last);
        EXPECT_EQ(bar.FrameAt(bar.TrackLeft()), 0) << what;
        EXPECT_EQ(bar.FrameAt(bar.TrackRight()), c.last) << what;
        // Off the track's ends: the first and the last frame.
        EXPECT_EQ(bar.FrameAt(-50), 0) << what;
        EXPECT_EQ(bar.FrameAt(5000), c.last) << what;
        int32_t before = 0;
        // Moving right along the track may stay on a frame or skip some, but must never go back.
        for (int32_t x = bar.TrackLeft(); x <= bar.TrackRight(); ++x) {
            const int32_t f = bar.FrameAt(x);
            ASSERT_GE(f, before) << what << " at x " << x;
            before = f;
        }
        // Where the track has a column for every frame, the handle's column points back at its frame.
        if (c.last <= bar.TrackRight() - bar.TrackLeft()) {
            for (int32_t f = 0; f <= c.last; ++f) ASSERT_EQ(bar.FrameAt(bar.XOf(f)), f) << what;
        }
        // A frame past the last puts the handle at the last frame's place, not off the track.
        EXPECT_EQ(bar.XOf(c.last + 10), bar.XOf(c.last)) << what;
    }
}

TEST(TimelineBar, LiesUnderTheSceneAndLeavesItsPixelsAlone) {
    const TimelineBar bar(100, false);
    struct Case {
        int32_t x, y;
        bool on;
    };
    // The bar covers x from 0 to 799 and y from 600 to 631; each case outside lies one pixel
    // beyond an edge.
    for (const Case c : {Case{0, 600, true}, Case{799, 631, true}, Case{400, 599, false}, Case{400, 632, false},
                         Case{-1, 610, false}, Case{800, 610, false}}) {
        EXPECT_EQ(bar.Contains(c.x, c.y), c.on) << c.x << "," << c.y;
    }
    // Every rectangle and text it draws is within its rows.
    ScriptedPlatform drawn;
    bar.Draw(drawn, 50);
    for (const RecordedCall& call : drawn.Calls()) {
        if (call.call == Call::DrawRect) {
            // For a rectangle, argument 1 is the top and argument 3 the height. Their sum may
            // equal 632, since that row is the first one not covered.
            EXPECT_GE(call.args[1], 600.0) << DescribeCall(call);
            EXPECT_LE(call.args[1] + call.args[3], 632.0) << DescribeCall(call);
        } else if (call.call == Call::DrawText) {
            EXPECT_EQ(call.text, "50 / 100");
            EXPECT_GE(call.args[1], 600.0);
            EXPECT_EQ(static_cast<int32_t>(call.args[0]) % 8, 0) << "cells start on a multiple of 8";
        }
    }
}
