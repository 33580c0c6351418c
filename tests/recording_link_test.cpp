// A recording carried in a link: base64url and raw deflate both ways, the
// digests thinned, --link printing it, and the replay of a link checked as
// a file's, with the same refusals, a link too long refused before it is
// decoded and one that inflates past the bound refused while it inflates.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/world_reset.h"
#include "platform/png/raw_deflate.h"
#include "platform/scripted/scripted_platform.h"
#include "session/recorder.h"
#include "tests/replay_run.h"
#include "tests/test_random.h"
#include "tools/common/base64url.h"
#include "tools/replay/recording_link.h"
#include "tools/replay/replay.h"

namespace {

ReplayRun Replay(const std::vector<std::string>& args) { return CaughtReplay(args); }

std::string Write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// `frames` frames of a user who drops a box every `dropEvery` frames and
// moves the mouse in `movingFrames` of every 60 frames, as a hand on a
// mouse does (a few pixels a frame, seen at the frame's start), holding the
// button now and then, on a clock that ticks as a window's does, 30 to 37
// ms a frame.
std::string Recording(int32_t frames, int32_t dropEvery, int32_t movingFrames = 30) {
    ResetWorld();
    ScriptedPlatform user;
    user.SetStartClock(2024);
    TestRandom rng(5);
    int32_t x = 400, y = 300, ms = 2024;
    for (int32_t f = 0; f < frames; ++f) {
        if (f % dropEvery == 3) user.HitKey(f, KeySpace);
        if (f % 60 < movingFrames) {
            x = std::clamp(x + static_cast<int32_t>(rng.Below(17)) - 8, 0, 799);
            y = std::clamp(y + static_cast<int32_t>(rng.Below(17)) - 8, 0, 599);
            user.MoveMouse(f, x, y);
        }
        if (f % 200 == 50) user.PressMouse(f);
        if (f % 200 == 120) user.ReleaseMouse(f);
        ms += 30 + static_cast<int32_t>(rng.Below(8));
        user.SetClock(f, ms);
    }
    user.HoldKey(frames, KeyEscape);
    SessionRecorder recorder(user);
    EXPECT_EQ(RunTumble(recorder), 0);
    UsePlatform(nullptr);
    return recorder.Text();
}

std::string FastDeflateRaw(const std::string& data) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string LinkOf(const std::string& recording) { return MakeLink("https://example.org/tumble/watch.html", recording); }

}  // namespace

TEST(Base64Url, EncodesEveryByteAndReadsItBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                     std::string("\xfb\xff\xbf", 3), all}) {
        const std::string text = EncodeBase64Url(bytes);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
        std::string back;
        ASSERT_TRUE(DecodeBase64Url(text, back)) << text;
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(EncodeBase64Url("\xfb\xff\xbf"), "-_-_");
    std::string back;
    for (const char* bad : {"ab+c", "ab/c", "abc=", "abcde", "ab c", "a"}) EXPECT_FALSE(DecodeBase64Url(bad, back)) << bad;
}

TEST(RawDeflate, InflatesWhatItDeflatesAndRefusesTheRest) {
    TestRandom rng(11);
    std::string noise(300000, '\0');
    for (char& c : noise) c = static_cast<char>(rng.Below(256));
    for (const std::string& text : {std::string(), std::string("version 1\nseed 7\n"), noise}) {
        std::string back;
        ASSERT_EQ(InflateRaw(DeflateRaw(text), 1 << 20, back), Inflated::Whole);
        EXPECT_EQ(back, text);
    }
    const std::string deflated = DeflateRaw("at 3 space\nat 4 space\n");
    struct Case {
        const char* what;
        std::string data;
    };
    const Case damaged[] = {
        {"not deflate", "\xff\xff\xff\xff"},
        {"cut short", deflated.substr(0, deflated.size() - 2)},
        {"bytes after its end", deflated + "x"},
        {"nothing", ""},
    };
    for (const Case& c : damaged) {
        std::string out = "stale";
        EXPECT_EQ(InflateRaw(c.data, 1 << 20, out), Inflated::Damaged) << c.what;
        EXPECT_EQ(out, "") << c.what;
    }
}

// A deflate bomb: 65 MB of one byte in about 65 KB (made by zlib's fastest
// level, which takes a moment where the best takes seconds). Refused once
// the bound is passed, having made no more than the bound and one piece.
TEST(RawDeflate, ABombIsRefusedOnceItPassesTheBound) {
    const std::string bomb = FastDeflateRaw(std::string(MaxLinkInflated + (size_t{1} << 20), 'a'));
    EXPECT_LT(bomb.size(), size_t{1} << 20);
    std::string out;
    EXPECT_EQ(InflateRaw(bomb, MaxLinkInflated, out), Inflated::TooLarge);
    EXPECT_EQ(out, "");
    EXPECT_LE(out.capacity(), MaxLinkInflated + (size_t{1} << 20));
    // The same through a link: the replay's one line, status 2.
    const ReplayRun r = Replay({"https://example.org/watch.html#r=" + EncodeBase64Url(bomb)});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tumble-replay: the link: its recording inflates to more than 64 MB; none that large is opened\n");
}

TEST(RecordingLink, KeepsEveryLineButTheDigestsOfOneASecondAndTheLast) {
    const std::string text = "version 1\nseed 1\nclock 33\nat 0 space\ndigest 0 a\nat 1 mouse 3 4\ndigest 1 b\n"
                             "digest 29 c\ndigest 30 d\nat 31 read 2 down\ndigest 31 e\ndigest 59 f\ndigest 60 g\n"
                             "digest 61 h\nframes 62\nend\n";
    EXPECT_EQ(ThinForLink(text), "version 1\nseed 1\nclock 33\nat 0 space\ndigest 0 a\nat 1 mouse 3 4\n"
                                 "digest 30 d\nat 31 read 2 down\ndigest 60 g\ndigest 61 h\nframes 62\nend\n");
    // A recording cut off keeps the digest of the last frame it holds, and so its frames.
    EXPECT_EQ(ThinForLink("version 1\ndigest 0 a\ndigest 1 b\ndigest 2 c\nat 3 spa"),
              "version 1\ndigest 0 a\ndigest 2 c\nat 3 spa");
}

TEST(RecordingLink, ALinkReplaysAsItsFileWithEveryOption) {
    const std::string recording = Recording(200, 20);
    const std::string file = Write("linked.rec", recording);
    const ReplayRun printed = Replay({"--link", "https://example.org/tumble/watch.html", file});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    ASSERT_EQ(printed.out.back(), '\n');
    const std::string link = printed.out.substr(0, printed.out.size() - 1);
    EXPECT_EQ(link.rfind("https://example.org/tumble/watch.html#r=", 0), 0u) << link;
    EXPECT_EQ(link, LinkOf(recording));
    const ReplayRun viaLink = Replay({"--dump", "199", link});
    const ReplayRun viaFile = Replay({"--dump", "199", file});
    EXPECT_EQ(viaLink.status, 0) << viaLink.err;
    // Frames 0, 30, ..., 180 and the last, 199.
    EXPECT_EQ(viaLink.err, "tumble-replay: verified 8 checkpoints\n");
    EXPECT_EQ(viaLink.out, viaFile.out);
    // Any address will do, and a link read from --link again makes the same link.
    EXPECT_EQ(Replay({"--dump", "199", "file:///x/y.html?a=b" + link.substr(link.find('#'))}).out, viaFile.out);
    EXPECT_EQ(Replay({"--link", "https://example.org/tumble/watch.html", link}).out, printed.out);
}

TEST(RecordingLink, ADamagedLinkIsRefusedAsABadFileIsAndNothingPlays) {
    const std::string recording = Recording(40, 10);
    const std::string good = LinkOf(recording);
    const std::string page = "https://example.org/watch.html#r=";
    const auto linkOf = [&](const std::string& text) { return page + EncodeBase64Url(DeflateRaw(text)); };
    std::string newer = recording;
    newer.replace(0, 9, "version 2");
    struct Case {
        const char* what;
        std::string link;
        std::string err;
    };
    const Case cases[] = {
        {"bad base64", good.substr(0, good.size() - 5) + "*$!()", "damaged: what follows #r= is not base64url"},
        {"bad deflate", page + EncodeBase64Url("not deflate at all"), "damaged: its recording does not inflate"},
        {"cut short", good.substr(0, good.size() - 40), "damaged: its recording does not inflate"},
        {"not a recording", linkOf("frames 5\nat 1 jump\n"), "line 2: unknown action 'jump'"},
        {"a newer format", linkOf(newer),
         "line 1: format version 2 is newer than this program reads (1)"},
        {"longer than a link may be", page + std::string(MaxLinkData + 1, 'A'),
         "longer than a link may be: its recording is 1048577 characters, at most 1048576 are opened"},
    };
    for (const Case& c : cases) {
        const ReplayRun r = Replay({"--dump", "0", c.link});
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.err, "tumble-replay: the link: " + c.err + "\n") << c.what;
        EXPECT_EQ(r.out, "") << c.what << ": nothing played";
        // --link refuses what it would carry the same way.
        if (c.what == std::string("not a recording")) {
            const ReplayRun link = Replay({"--link", "https://example.org/watch.html", Write("jump.txt", "frames 5\nat 1 jump\n")});
            EXPECT_EQ(link.status, 2);
            EXPECT_EQ(link.err, "tumble-replay: " + ::testing::TempDir() + "jump.txt: line 2: unknown action 'jump'\n");
        }
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--link", "https://x/watch.html#r=", "f.rec"},
          std::vector<std::string>{"--link", "https://x/watch.html", "--window", "f.rec"}}) {
        EXPECT_EQ(Replay(args).status, 2) << args[1];
    }
}

// A command line holds at most 128 KB on Linux: a longer link comes alone
// on standard input, and is named as a link.
TEST(RecordingLink, ALinkAloneOnStandardInputIsReadAsALink) {
    const std::string recording = Recording(60, 20);
    struct Case {
        std::string input;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {LinkOf(recording) + "\n", 0, "tumble-replay: verified 3 checkpoints\n"},
        {"https://x/watch.html#r=" + std::string(MaxLinkData + 1, 'A'), 2,
         "tumble-replay: the link: longer than a link may be: its recording is 1048577 characters, at most 1048576 "
         "are opened\n"},
        // A script with a link in its comment is a script.
        {"frames 2 #r=AAAA\n", 0, ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::streambuf* const before = std::cin.rdbuf(in.rdbuf());
        const ReplayRun r = Replay({"-"});
        std::cin.rdbuf(before);
        EXPECT_EQ(r.status, c.status) << c.input.substr(0, 40);
        EXPECT_EQ(r.err, c.err) << c.input.substr(0, 40);
    }
}

// A minute of hand-played frames: a box dropped every two seconds, the
// button held now and then, and the mouse moved in one second of every two,
// or in every frame without a rest.
TEST(RecordingLink, AMinuteOfHandPlayedFramesFitsIn32KB) {
    for (const int32_t moving : {30, 60}) {
        const std::string recording = Recording(1800, 60, moving);
        const std::string link = LinkOf(recording);
        EXPECT_LE(link.size(), size_t{32} * 1024)
            << "the mouse moved in " << moving << " frames of 60: a recording of " << recording.size() << " bytes";
    }
}
