// The replay's window keys and its progress line, apart from any window.

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted/scripted_platform.h"
#include "tools/replay/drawn/draw_log.h"
#include "tools/replay/replay_progress.h"
#include "tools/replay/drawn/viewer_controls.h"

TEST(ViewerControls, KeysPauseStepChangeTheSpeedAndEnd) {
    using Keys = ViewerControls::Keys;
    struct Case {
        const char* what;
        std::vector<Keys> looks;  // each followed by a frame shown when not paused
        bool paused;
        double hertz;
        const char* line;  // at frame 7
    };
    const Case cases[] = {
        {"plays at 30 to start with", {}, false, 30.0, "frame 7  1x"},
        {"P pauses", {{1, 0, 0, 0, false}}, true, 30.0, "frame 7  1x  paused"},
        {"P twice between looks resumes", {{2, 0, 0, 0, false}}, false, 30.0, "frame 7  1x"},
        {"P again resumes", {{1, 0, 0, 0, false}, {1, 0, 0, 0, false}}, false, 30.0, "frame 7  1x"},
        {"Right plays nothing unless paused", {{0, 1, 0, 0, false}}, false, 30.0, "frame 7  1x"},
        {"Right while paused shows one frame", {{1, 0, 0, 0, false}, {0, 1, 0, 0, false}}, true, 30.0,
         "frame 7  1x  paused"},
        {"+ doubles", {{0, 0, 1, 0, false}}, false, 60.0, "frame 7  2x"},
        {"+ stops at 8x", {{0, 0, 9, 0, false}}, false, 240.0, "frame 7  8x"},
        {"- stops at 1/4x", {{0, 0, 0, 5, false}}, false, 7.5, "frame 7  1/4x"},
        {"+ and - together cancel", {{0, 0, 2, 2, false}}, false, 30.0, "frame 7  1x"},
    };
    for (const Case& c : cases) {
        ViewerControls v;
        for (const Keys& k : c.looks) {
            v.Take(k);
            if (!v.Paused()) v.Shown();
        }
        EXPECT_EQ(v.Paused(), c.paused) << c.what;
        EXPECT_EQ(v.Hertz(), c.hertz) << c.what;
        EXPECT_EQ(v.StatusLine(7, false), c.line) << c.what;
        EXPECT_FALSE(v.Ending()) << c.what;
    }
}

TEST(ViewerControls, AStepPlaysExactlyOneFrameAndEscapeEndsEvenWhilePaused) {
    ViewerControls v;
    v.Take({1, 0, 0, 0, false});
    v.Take({0, 2, 0, 0, false});
    EXPECT_FALSE(v.Paused());
    v.Shown();
    EXPECT_FALSE(v.Paused());
    v.Shown();
    EXPECT_TRUE(v.Paused());
    v.Take({0, 0, 0, 0, true});
    EXPECT_TRUE(v.Ending());
    EXPECT_EQ(v.StatusLine(12, true), "frame 12  1x  end");
}

TEST(ReplayProgress, ShowsOnlyForAReplayOfMoreThanASecond) {
    struct Case {
        int32_t done, frames;
        double seconds;
        const char* line;
    };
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
        ReplayProgress progress(out, false, 10);
        for (int32_t f = 0; f < 10; ++f) progress.Ran(f);
    }
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);
}

TEST(DrawLog, DrawsAFrameAgainCallForCall) {
    ScriptedPlatform first;
    ScriptedPlatform again;
    const Image picture;
    DrawLog log;
    auto draw = [&](auto& target) {
        target.Cls();
        target.SetColor(0, 0, 255);
        target.SetAlpha(0.5f);
        target.DrawRect(0, 500, 800, 480);
        target.SetBlend(3);
        target.SetScale(1.0f, 2.0f);
        target.SetRotation(-134.25f);
        target.DrawImage(&picture, 10.5f, -3.25f, 0);
        target.DrawLine(1, 2, 3, 4, 1);
        target.DrawText("FPS: 30", 1, 1);
        target.DrawText("Box Counter! 4", 300, 1);
    };
    draw(first);
    draw(log);
    log.DrawAgain(again);
    ASSERT_EQ(again.Calls().size(), first.Calls().size());
    for (size_t i = 0; i < first.Calls().size(); ++i) {
        EXPECT_EQ(DescribeCall(again.Calls()[i]), DescribeCall(first.Calls()[i]));
        EXPECT_EQ(again.Calls()[i].image, first.Calls()[i].image);
    }
}
