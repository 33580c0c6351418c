/*
 * Runs the replay command inside the test's process on small scripts and checks its exit status,
 * its output and its error text. A test writes its script into the temporary folder, hands the
 * path and the options to the replay, and picks lines out of the caught output by their prefix.
 * One longer session is generated in code and held to a fixed digest of its whole dump; digests
 * kept per frame then tell where a changed dump first departs. The last test reads saved PNG
 * frames back and looks at single pixels.
 */
#include "tools/replay/drawn/sdl_drawing.h"
#include "tools/replay/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png/png_decode.h"
#include "tests/frame_digests.h"
#include "tests/replay_run.h"

namespace {

// The stream is a temporary, closed at the end of its statement, so the text is in the file before
// the replay opens it. A file of the same name is overwritten, so each script here has a name of
// its own.
std::string WriteScript(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

// CaughtReplay has an empty drawing by default; the SDL one is passed here because the PNG test
// reads back frames drawn through it.
ReplayRun Replay(const std::vector<std::string>& args) { return CaughtReplay(args, SdlReplayDrawing()); }

// Searching backwards from position 0 can match only at the start of a line, so this is a
// starts-with test. Callers end the prefix with a space: "trace 1 " must not take in lines of
// frame 10.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// A few hundred frames with boxes in a heap on the slopes and in the water,
// drags that start, move and stop, and resets of the rate lines.
std::string GoldenSession() {
    // Every character here feeds the golden digest: a changed line needs a new digest in the test
    // below and new frame digests in tests/replay_golden.txt.
    std::ostringstream s;
    s << "seed 7\nframes 400\n";
    // Thirty presses, at frames 0, 8, 16 and so on up to 232.
    for (int f = 0; f < 240; f += 8) s << "at " << f << " space\n";
    s << "at 120 mouse 250 420\nat 120 down\nat 150 mouse 600 200\nat 170 up\n";
    s << "at 200 mouse 90 560\nat 205 down\nat 260 up\n";
    // Frame 100 comes after the lines for frame 260, so the script also covers actions not written
    // in frame order. Frames 300 and 301 press the key on two frames running.
    s << "at 100 key 65\nat 300 key 65\nat 301 key 65\n";
    // As in the dump test, the first box takes the first value as its mass and adds the second to
    // 100 for its x, here 390.
    s << "random 4.25\nrandom 290\n";
    return s.str();
}

// Heads each freshly written digest file, so that file can take the place of the kept one as it
// stands.
constexpr const char* kGoldenHeader =
    "# The golden session of tests/replay_test.cpp, frame by frame: the frame, the\n"
    "# digest of its dump, and a character per line of the dump (\".N.\": the next N\n"
    "# are the frame before's). When the golden digest changes, they show the first\n"
    "# frame and line that differ. The test writes them afresh for every run,\n"
    "# beside its other files.\n";

// Where the session's dump first differs from the golden one, by the frame
// digests in tests/replay_golden.txt, or "" where it agrees.
std::string WhereTheGoldenDumpDiffers(const std::string& dump) {
    // Written before the comparison, so the file that the message names already exists when a
    // difference is reported.
    const std::string fresh = ::testing::TempDir() + "replay_golden.txt";
    std::ofstream(fresh) << kGoldenHeader << FormatFrameDigests(DigestFrames(dump));
    // This is the kept file in the tests' folder, not the fresh one of the same name in the
    // temporary folder. If it can't be opened, nothing is copied and the parser gets an empty
    // text.
    std::ifstream in(std::string(TUMBLE_TESTS_DIR) + "/replay_golden.txt");
    std::ostringstream golden;
    golden << in.rdbuf();
    const std::string where = FirstDifference(ParseFrameDigests(golden.str()), dump);
    if (where.empty()) return "";
    return "first difference from the golden session: " + where + "\n(a deliberate change: " + fresh +
           " holds this session's frame digests for tests/replay_golden.txt)";
}

}  // namespace

// The script runs two frames but only frame 0 is dumped, so the counts are those of one frame. The
// box adds four corners to the six verlets already there, making 10, and joins each pair of
// corners, 4 * 3 / 2 = 6 constraints.
TEST(Replay, DumpHasTheWorldInItsLineFormat) {
    const std::string script = WriteScript("dump.txt", "frames 2\nrandom 2\nrandom 0\nat 0 space\nat 0 mouse 7 9\n");
    const ReplayRun r = Replay({"--dump", "0", script});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out, "frame "), std::vector<std::string>{"frame 0 mouse 7 9 0"});
    ASSERT_EQ(Lines(r.out, "world ").size(), 1u);
    EXPECT_EQ(Lines(r.out, "verlet ").size(), 10u);
    EXPECT_EQ(Lines(r.out, "constraint ").size(), 6u);
    EXPECT_EQ(Lines(r.out, "image ").size(), 1u);
    // The sprite sits on the box's second constraint, its p1-p3 diagonal.
    EXPECT_EQ(Lines(r.out, "image ")[0], "image 0 1 -135");
    // The first 17 characters end with the space after 8, which leaves out the fields that follow
    // and keeps 8 from matching 80. Verlets 6 and 8 are the box's first and third corners.
    EXPECT_EQ(Lines(r.out, "constraint ")[1].substr(0, 17), "constraint 1 6 8 ");
    // The last field is 0.2 as a float in nine significant digits, enough to tell any two floats
    // apart.
    EXPECT_EQ(Lines(r.out, "polyseg ")[0], "polyseg 0 400 400 100 500 0.200000003");
    // The first box's corners: mass 2 and x = 100 + 0, as queued; id 3.
    const std::string first = Lines(r.out, "verlet ")[6];
    EXPECT_NE(first.find(" 3 2 1 "), std::string::npos) << first;
}

// The world has six verlets before any box, yet the nearest one is still given as -1.
TEST(Replay, NearestVerletIsMinusOneBeforeTheFirstBox) {
    const std::string script = WriteScript("none.txt", "frames 1\n");
    const ReplayRun r = Replay({"--dump", "all", script});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out, "world "), std::vector<std::string>{"world 0 -1 10000 6 0 2"});
}

// The range is inclusive, so 1-1 is one frame, and frames 0 and 2 must leave no lines. The
// positions pin the order of calls too: key 27 is asked first, the space key third, and Flip ends
// the frame.
TEST(Replay, TraceListsEveryPlatformCallOfItsFrames) {
    const std::string script = WriteScript("trace.txt", "frames 3\nat 1 space\n");
    const ReplayRun r = Replay({"--trace", "1-1", script});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto trace = Lines(r.out, "trace ");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "trace 1 KeyIsDown 27 -> 0");
    EXPECT_EQ(trace[2], "trace 1 KeyHits 32 -> 1");
    EXPECT_EQ(trace.back(), "trace 1 Flip 0");
    EXPECT_TRUE(Lines(r.out, "trace 0 ").empty());
    EXPECT_TRUE(Lines(r.out, "trace 2 ").empty());
}

// The misspelt action is the point of the test. It belongs to frame 1, yet frame 0 isn't dumped
// either, so the whole script is read before anything runs. Script lines are counted from 1.
TEST(Replay, BadScriptLineStopsBeforeTheFirstFrame) {
    const std::string script = WriteScript("bad.txt", "frames 3\nat 1 spcae\n");
    const ReplayRun r = Replay({"--dump", "all", script});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tumble-replay: " + script + ": line 2: unknown action 'spcae'\n");
}

TEST(Replay, BadCommandLinesExitWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--dump", "x,1", "s"},
        {"--trace", "5-2", "s"},
        {"--every", "0", "s"},
        {"--frobnicate", "s"},
        {"a", "b"},
        {"/nonexistent/script"},
    };
    for (const auto& args : cases) {
        const ReplayRun r = Replay(args);
        // The first case has no arguments, so its label can't be taken from args[0].
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        // One newline means the complaint is a single line, without the usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// --help and --version answer on standard output and run nothing, script or not.
TEST(Replay, HelpAndVersionNeedNoScript) {
    const std::string script = WriteScript("help.txt", "frames 3\n");
    // The whole output must match, newline included, so nothing else may be printed; the numbers
    // are left open so that a new release doesn't break the test.
    const std::regex release("tumble-replay [0-9]+\\.[0-9]+\\.[0-9]+\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"--version", script}, {"--help"}, {"--dump", "all", "--help"}}) {
        const ReplayRun r = Replay(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
        if (args[0] == "--version") {
            EXPECT_TRUE(std::regex_match(r.out, release)) << r.out;
        } else {
            EXPECT_EQ(r.out.rfind("usage: tumble-replay", 0), 0u) << r.out;
        }
    }
}

// A frame a session never reaches is a bad option, refused before anything runs.
TEST(Replay, FramesPastTheSessionsEndAreBadOptions) {
    // 886 frames are numbered 0 to 885, so 886 is the first number refused and 885 the last
    // accepted.
    const std::string script = WriteScript("886.txt", "frames 886\n");
    const std::string none = WriteScript("none-run.txt", "frames 0\n");
    struct Case {
        std::vector<std::string> args;
        std::string why;
    };
    // One bad frame refuses the whole option: neither frame 3 of the list nor frames 880 to 885 of
    // the range give any output. A session of no frames refuses even frame 0.
    const Case cases[] = {
        {{"--dump", "5000", script}, "--dump: frame 5000 is past the session's end: its frames are 0 to 885"},
        {{"--dump", "3,886", script}, "--dump: frame 886 is past the session's end: its frames are 0 to 885"},
        {{"--trace", "880-886", script}, "--trace: frame 886 is past the session's end: its frames are 0 to 885"},
        {{"--dump", "0", none}, "--dump: frame 0 is past the session's end: it has no frames"},
    };
    for (const Case& c : cases) {
        const ReplayRun r = Replay(c.args);
        EXPECT_EQ(r.status, 2) << c.why;
        EXPECT_EQ(r.out, "") << c.why;
        EXPECT_EQ(r.err, "tumble-replay: " + c.why + " (see --help)\n");
    }
    const ReplayRun last = Replay({"--dump", "885", "--trace", "885", script});
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(Lines(last.out, "frame "), std::vector<std::string>{"frame 885 mouse 0 0 0"});
}

// Any change to the results of the simulation must be a deliberate one: the
// digest of this session's dumps is the same in every build.
TEST(Replay, SessionReplaysBitIdenticallyToItsGoldenDigest) {
    const std::string script = WriteScript("session.txt", GoldenSession());
    const ReplayRun first = Replay({"--dump", "all", script});
    const ReplayRun second = Replay({"--dump", "all", script});
    ASSERT_EQ(first.status, 0) << first.err;
    // Compared as a plain truth value, so that a failure prints the first differing line and not
    // two dumps of 400 frames.
    EXPECT_TRUE(first.out == second.out) << "the second run differs at " << FirstDifferentLine(first.out, second.out);
    EXPECT_EQ(Lines(first.out, "frame ").size(), 400u);
    // Sixteen hex digits, padded with leading zeros, and the terminator.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Fnv1a(first.out)));
    // Worked out even when the digest is right, because the last check needs it: a matching digest
    // with a reported difference means the kept frame digests are out of date.
    const std::string where = WhereTheGoldenDumpDiffers(first.out);
    const char* const golden = "cd822abd158937db";
    EXPECT_STREQ(digest, golden) << where;
    // Frame digests that no longer describe the golden session would point nowhere.
    EXPECT_TRUE(std::string(digest) != golden || where.empty()) << "tests/replay_golden.txt is stale: " << where;
}

TEST(Replay, PngFramesShowTheWaterBandAndTheTriangle) {
    const std::string dir = ::testing::TempDir() + "replay-png";
    const std::string script = WriteScript("png.txt", "frames 3\n");
    // Every second frame, counted from 0: of frames 0 to 2, frame 2 is saved and frame 1 isn't.
    const ReplayRun r = Replay({"--png", dir, "--every", "2", script});
    ASSERT_EQ(r.status, 0) << r.err;
    RgbaImage shot;
    std::string why;
    ASSERT_TRUE(LoadPngFile(dir + "/frame-000002.png", 0, shot, why)) << why;
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    // Rows follow each other from the top, four bytes a pixel; alpha is left out. The size checks
    // above must come first, since 800 is fixed in the index.
    auto at = [&](int x, int y) {
        const uint8_t* p = &shot.pixels[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(400, 550), (std::vector<int>{0, 0, 127}));  // blended over black
    EXPECT_EQ(at(400, 300), (std::vector<int>{0, 0, 0}));
    bool slope = false;  // the left slope passes (250, 450)
    // The segment from (400, 400) to (100, 500) has its midpoint at (250, 450). A row either way
    // is allowed for how the line is rasterised.
    for (int dy = -1; dy <= 1; ++dy) slope = slope || at(250, 450 + dy) == std::vector<int>{255, 255, 255};
    EXPECT_TRUE(slope);
    EXPECT_FALSE(LoadPngFile(dir + "/frame-000001.png", 0, shot, why));  // not every frame is saved
}
