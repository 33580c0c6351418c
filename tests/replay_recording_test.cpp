// The replay tool on recordings: the digests checked as it runs, the first
// frame that diverged, recordings that are broken, cut off or too new, and
// frames written as an animated GIF.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "session/recorder.h"
#include "app/world_reset.h"
#include "platform/png/png_decode.h"
#include "platform/scripted/scripted_platform.h"
#include "tests/gif_read.h"
#include "tests/replay_run.h"
#include "tools/replay/drawn/sdl_drawing.h"
#include "tools/replay/replay.h"

namespace {

ReplayRun Replay(const std::vector<std::string>& args) { return CaughtReplay(args, SdlReplayDrawing()); }

// Binary mode keeps every byte as given, which the tests that cut a recording at an exact offset
// depend on. The temporary stream closes at the end of its statement, so the file is complete
// before a replay opens it.
std::string Write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// 60 frames of a user who drops boxes at frames 3, 20 and 35 and drags one.
std::string Recording() {
    // The world is global, so whatever an earlier test left in it would otherwise end up in the
    // recording.
    ResetWorld();
    ScriptedPlatform user;
    // AWrongClockReadingNamesTheOverlaysField looks for this 777 in the text, so change both
    // together.
    user.SetStartClock(777);
    for (int32_t f : {3, 20, 35}) user.HitKey(f, KeySpace);
    user.MoveMouse(40, 300, 100);
    user.PressMouse({41, 5});
    user.MoveMouse({45, 30}, 420, 260);
    user.ReleaseMouse(52);
    // Escape at frame 60 ends the run, leaving frames 0 to 59 and the 60 checkpoints the tests
    // count.
    user.HoldKey(60, KeyEscape);
    SessionRecorder recorder(user);
    EXPECT_EQ(RunTumble(recorder), 0);
    // The recorder and the scripted user are locals, so the platform in use is cleared before they
    // are destroyed.
    UsePlatform(nullptr);
    return recorder.Text();
}

// Removes the first occurrence of `line`, which has to include its line break for the whole line
// to go. If it is absent the test fails but carries on with the text unchanged; without that
// branch, npos + line.size() would wrap round and most of the text would be appended twice.
std::string Without(const std::string& text, const std::string& line) {
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(at + line.size());
}

}  // namespace

TEST(ReplayRecording, ACleanReplayVerifiesEveryCheckpoint) {
    const ReplayRun r = Replay({Write("clean.rec", Recording())});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "tumble-replay: verified 60 checkpoints\n");
}

TEST(ReplayRecording, AMissingHitDivergesAtItsFrame) {
    // With this key press gone, frames 0 to 19 still match their digests and frame 20 is the first
    // that cannot, as no box is dropped there.
    const std::string path = Write("cut.rec", Without(Recording(), "at 20 space\n"));
    const ReplayRun r = Replay({path});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tumble-replay: " + path + ": diverged at frame 20: NearestVerlet is not what was recorded\n");
}

TEST(ReplayRecording, AWrongClockReadingNamesTheOverlaysField) {
    std::string text = Recording();
    const size_t at = text.find("millis 777");
    ASSERT_NE(at, std::string::npos) << text;
    // Both strings are 10 characters long, so only the value of the first reading changes, by one
    // millisecond.
    text.replace(at, 10, "millis 778");
    const std::string path = Write("clock.rec", text);
    const ReplayRun r = Replay({path});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tumble-replay: " + path + ": diverged at frame 0: LastFrameTime is not what was recorded\n");
}

TEST(ReplayRecording, BrokenRecordingsStopBeforeTheFirstFrame) {
    const std::string whole = Recording();
    const size_t digest30 = whole.find("digest 30 ");
    const size_t after30 = whole.find('\n', digest30) + 1;
    // Line numbers count from 1, so this is the number of line breaks before the digest plus one.
    // It is computed because input lines stand between the digests.
    const std::string lineOf30 = std::to_string(std::count(whole.begin(), whole.begin() + digest30, '\n') + 1);
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    };
    // The bad digest keeps the lines after it, so it is a broken line in the middle and not the
    // end of a cut recording. Such a file is refused with status 2, where a cut one still replays
    // and gives 4.
    const Case cases[] = {
        {"bad-digest.rec", whole.substr(0, digest30) + "digest 30 1 2 3 4 5\n" + whole.substr(after30),
         "line " + lineOf30 + ": digest: digest has 5 values, not 25"},
        {"newer.rec", "version 2\n" + whole.substr(whole.find('\n') + 1),
         "line 1: format version 2 is newer than this program reads (1)"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.text);
        const ReplayRun r = Replay({path});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, "tumble-replay: " + path + ": " + c.why + "\n") << c.name;
    }
}

// What a recorder that was killed leaves: the recording up to some byte.
// Its whole frames replay with their digests checked, and the replay says
// where it was cut.
TEST(ReplayRecording, ACutRecordingReplaysItsWholeFramesAndEndsWithStatusFour) {
    const std::string whole = Recording();
    // Offset just past the line break of the first line found, so that substr(0, offset) ends with
    // that line whole.
    const auto lineEnd = [&](const std::string& start) { return whole.find('\n', whole.find(start)) + 1; };
    struct Case {
        const char* name;
        std::string text;
        int status;
        std::string says;
    };
    // A frame counts once its digest line is whole. Cut inside digest 59, the recording ends after
    // frame 58 with 59 checkpoints, 0 to 58; with the input of frame 35 but no digest for it, it
    // ends after frame 34. The last 4 bytes dropped in before-the-end-line.rec are "end" and its
    // line break. In the final row the recording is both cut and missing an input, and the
    // divergence decides the status: 3, not 4.
    const Case cases[] = {
        {"mid-line.rec", whole.substr(0, whole.find("digest 59 ") + 30), 4,
         "cut off after frame 58; verified 59 checkpoints"},
        {"after-a-digest.rec", whole.substr(0, lineEnd("digest 30 ")), 4,
         "cut off after frame 30; verified 31 checkpoints"},
        {"inside-a-frame.rec", whole.substr(0, lineEnd("at 35 space")), 4,
         "cut off after frame 34; verified 35 checkpoints"},
        {"inside-the-head.rec", whole.substr(0, 14), 4, "cut off before its first frame ended; verified 0 checkpoints"},
        {"before-the-end-line.rec", whole.substr(0, whole.size() - 4), 4,
         "cut off after frame 59; verified 60 checkpoints"},
        {"diverged.rec", Without(whole.substr(0, lineEnd("digest 30 ")), "at 20 space\n"), 3,
         "diverged at frame 20: NearestVerlet is not what was recorded"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.text);
        const ReplayRun r = Replay({path});
        EXPECT_EQ(r.status, c.status) << c.name;
        const std::string prefix = c.status == 4 ? "the recording was " : "";
        EXPECT_EQ(r.err, "tumble-replay: " + path + ": " + prefix + c.says + "\n") << c.name;
    }
    // Its end line without the line break is all of it.
    const ReplayRun r = Replay({Write("no-last-break.rec", whole.substr(0, whole.size() - 1))});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "tumble-replay: verified 60 checkpoints\n");
}

TEST(ReplayRecording, GifHasEveryNthFrameAndItsFirstIsThePngOfFrameZero) {
    const std::string script = Write("gif.rec", Recording());
    const std::string gif = ::testing::TempDir() + "session.gif";
    const std::string png = ::testing::TempDir() + "gif-png";
    // A GIF left by an earlier run could otherwise be loaded below in place of a new one.
    std::remove(gif.c_str());
    const ReplayRun made = Replay({"--gif", gif, "--every", "4", script});
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(Replay({"--png", png, script}).status, 0);
    GifAnimation animation;
    std::string why;
    ASSERT_TRUE(LoadGifFile(gif, animation, why)) << why;
    ASSERT_EQ(animation.frames.size(), 15u);  // frames 0, 4, ..., 56
    EXPECT_EQ(animation.width, 800);
    // GIF delays are whole centiseconds, but a picture here lasts 4 x 33 = 132 ms. Rounding each
    // down to 13 would total 195, so the writer has to carry the remainder to reach 198.
    int32_t centiseconds = 0;
    for (const GifFrame& f : animation.frames) centiseconds += f.delayCs;
    EXPECT_EQ(centiseconds, 198);  // 15 frames of 33 ms x 4
    RgbaImage first;
    ASSERT_TRUE(LoadPngFile(png + "/frame-000000.png", 0, first, why)) << why;
    // The scene has few colours: every one is kept exactly.
    EXPECT_TRUE(animation.frames[0].rgba == first.pixels);
}

TEST(ReplayRecording, AGifThatCannotBeWrittenLeavesNothingBehind) {
    const std::string script = Write("nogif.rec", Recording());
    const std::string folder = ::testing::TempDir() + "no-such-folder/";
    // The recording itself is good, so status 1 comes from the output alone, apart from 2 for a
    // refused recording, 3 for a divergence and 4 for a cut one.
    const ReplayRun r = Replay({"--gif", folder + "x.gif", script});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tumble-replay: cannot write the GIF " + folder + "x.gif: folder does not exist\n");
}
