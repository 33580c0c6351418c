/*
 * Writes small animations with GifWriter, reads them back with LoadGifFile and compares pixels,
 * delays, frame rectangles and colour tables with what went in. Test pictures are painted as
 * colour words; WriterInput turns them into the writer's bytes, and Shown turns a decoded frame
 * back into words. WriteAndRead makes the whole trip in the order the writer needs: open, add each
 * frame, finish, load. The later tests drive the writer by hand to make it fail, then check the
 * reason it gives and what is left in the folder.
 */
#include "tools/common/gif_encode.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gif_read.h"
#include "tests/scratch_folder.h"

namespace {

constexpr int32_t W = 64;
constexpr int32_t H = 48;

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// A frame as 0xRRGGBB words, which tests compare; WriterInput lays it out.
using Frame = std::vector<uint32_t>;

Frame Paint(const std::function<uint32_t(int32_t x, int32_t y)>& colour) {
    Frame f(size_t(W) * H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) f[size_t(y) * W + size_t(x)] = colour(x, y);
    return f;
}

std::vector<uint8_t> WriterInput(const Frame& f, PixelLayout layout) {
    std::vector<uint8_t> out;
    for (uint32_t c : f) {
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        if (layout == PixelLayout::Rgba) out.push_back(200);  // any alpha: frames are opaque
    }
    return out;
}

Frame Shown(const GifFrame& g) {
    Frame f(g.rgba.size() / 4);
    for (size_t i = 0; i < f.size(); ++i) {
        const uint8_t* p = g.rgba.data() + i * 4;
        // The marker has a non-zero top byte, which no painted colour has, so an undrawn pixel
        // cannot pass for black or any other expected colour.
        f[i] = p[3] == 255 ? Rgb(p[0], p[1], p[2]) : 0xFF000000u;  // never drawn: no colour at all
    }
    return f;
}

// The error of a pixel is its worst channel, not a sum: 0x102030 against 0x132028 differs by 3, 0
// and 8 and gives 8. The mask drops the top byte, so an undrawn pixel is measured here as black.
int ChannelError(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {16, 8, 0}) worst = std::max(worst, std::abs(int(a >> shift & 255) - int(b >> shift & 255)));
    return worst;
}

// The scene's few exact colours and their share of a frame.
const uint32_t Black = Rgb(0, 0, 0);
const uint32_t Water = Rgb(0, 0, 127);
const uint32_t White = Rgb(255, 255, 255);

// `n` distinct colours, none of them the scene's, pixel p taking colour (p + seed) % n.
Frame Distinct(int n, int seed) {
    return Paint([=](int32_t x, int32_t y) {
        // The index k goes into red unchanged, so the colours are distinct for n up to 256. Two
        // seeds that differ modulo n give every pixel another colour, which is how a test gets a
        // frame with nothing unchanged.
        const int k = (y * W + x + seed) % n;
        return Rgb(k, 255 - k, (k * 7) % 256);
    });
}

Frame Exactly256(int seed) { return Distinct(256, seed); }

// The scene's colours, and below them a box picture's browns as a turned,
// filtered picture shows them: blends of two of them, half of those seen
// through the water. Several hundred colours, close together.
Frame SceneLike() {
    static const int browns[4][3] = {{150, 96, 48}, {212, 160, 98}, {104, 66, 34}, {64, 39, 20}};
    return Paint([](int32_t x, int32_t y) {
        if (y < 20) return Black;
        if (y < 24) return x < 8 ? White : Water;
        const int* p = browns[x % 4];
        const int* q = browns[(y / 2) % 4];
        // The weights a and 63 - a add up to 63, so a blend stays between its two browns. For reds
        // 150 and 212 with a = 21 it is (150 * 21 + 212 * 42) / 63 = 191.
        const int a = (x * 7 + y * 3) % 64;
        int c[3];
        for (int k = 0; k < 3; ++k) c[k] = (p[k] * a + q[k] * (63 - a)) / 63;
        // Averages the blend with full blue: a red of 191 becomes 95, a blue of 48 becomes 151.
        if (y >= 36) return Rgb(c[0] / 2, c[1] / 2, (c[2] + 255) / 2);
        return Rgb(c[0], c[1], c[2]);
    });
}

// The scene's colours, and a band of over a thousand colours spread through
// the whole cube, blue as good as random: the hardest case for a table.
Frame Spread() {
    return Paint([](int32_t x, int32_t y) {
        if (y < 20) return Black;
        if (y < 30) return x < 8 ? White : Water;
        // Red depends on x alone and green on y alone, so the 64 by 18 pixels of the band have
        // 1152 different colours. Red ends at 229 and green at 156, within a byte.
        return Rgb(40 + 3 * x, 20 + 8 * (y - 30), (x * y) % 200);
    });
}

class GifFiles : public ScratchFolderTest {
protected:

    // Lists every entry, so a temporary file left behind shows up too. Sorted because a directory
    // is read in no particular order.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes the frames with the delays and reads the file back.
    GifAnimation WriteAndRead(const std::vector<Frame>& frames, const std::vector<int32_t>& delaysMs,
                              PixelLayout layout = PixelLayout::Rgba) {
        GifWriter w;
        std::string why;
        // An ASSERT cannot be used in a function that returns a value, so a failure here is
        // recorded and the function goes on. Callers therefore assert the number of frames before
        // they index them.
        EXPECT_TRUE(w.Open(Path("out.gif"), W, H, why)) << why;
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::vector<uint8_t> in = WriterInput(frames[i], layout);
            EXPECT_TRUE(w.AddFrame(in, layout, delaysMs[i], why)) << "frame " << i << ": " << why;
        }
        EXPECT_TRUE(w.Finish(why)) << why;
        GifAnimation a;
        EXPECT_TRUE(LoadGifFile(Path("out.gif"), a, why)) << why;
        return a;
    }
};

TEST_F(GifFiles, EveryFrameIsThereAndTheAnimationLoopsForever) {
    // Five equal frames, none of which may be merged or dropped as a repeat.
    const std::vector<Frame> frames(5, Paint([](int32_t x, int32_t) { return x < W / 2 ? Black : Water; }));
    const GifAnimation a = WriteAndRead(frames, std::vector<int32_t>(5, 33));
    EXPECT_EQ(a.width, W);
    EXPECT_EQ(a.height, H);
    EXPECT_EQ(a.frames.size(), 5u);
    ASSERT_TRUE(a.loops.has_value());
    // A loop count of 0 means forever in a GIF.
    EXPECT_EQ(*a.loops, 0);
    EXPECT_EQ(Listing(), std::vector<std::string>{"out.gif"});
}

TEST_F(GifFiles, DelaysKeepTheRunningTotalToTheNearestCentisecond) {
    struct Case {
        const char* name;
        std::vector<int32_t> ms;
        std::vector<int32_t> cs;
    };
    // Each delay is the rounded running total less what was already given out, so rounding errors
    // do not add up. At 33 ms the totals are 3.3, 6.6, 9.9, 13.2 and 16.5 cs, rounded to 3, 7, 10,
    // 13 and 17, which gives the delays 3, 4, 3, 3, 4. The longest case fills the 16 bits a GIF
    // has for a delay.
    const Case cases[] = {
        {"33 ms: 3.3 cs a frame", {33, 33, 33, 33, 33, 33, 33, 33, 33, 33}, {3, 4, 3, 3, 4, 3, 3, 3, 4, 3}},
        {"66 ms, every second frame", {66, 66, 66}, {7, 6, 7}},
        {"below half a centisecond", {0, 4, 5, 10}, {0, 0, 1, 1}},
        {"the longest a frame can hold", {655350}, {65535}},
    };
    for (const Case& c : cases) {
        const std::vector<Frame> frames(c.ms.size(), Paint([](int32_t, int32_t) { return White; }));
        const GifAnimation a = WriteAndRead(frames, c.ms);
        std::vector<int32_t> delays;
        for (const GifFrame& f : a.frames) delays.push_back(f.delayCs);
        EXPECT_EQ(delays, c.cs) << c.name;
    }
}

TEST_F(GifFiles, FramesWhoseColoursFitComeBackExactly) {
    Frame nearlyUnchanged = Exactly256(0);
    // With the entry for transparent pixels, these 255 colours fill a table of 256 exactly.
    for (int32_t i = 0; i < 255; ++i) nearlyUnchanged[size_t(i)] = Rgb(i, 1, 2);  // 255 new colours
    const Frame fewColours = Paint([](int32_t x, int32_t y) { return (x + y) % 3 == 0 ? White : Water; });
    // 255 colours and water, where water partly stays: 256 changed colours
    // leave no entry for keeping the unchanged pixels, so it is written whole.
    Frame tight = Distinct(255, 0);
    // Only even positions turn to water. As 255 is odd, the odd positions still run through all
    // 255 colours, so the frame has 256 in total.
    for (size_t p = 0; p < tight.size(); p += 2) tight[p] = Water;
    struct Case {
        const char* name;
        Frame frame;
        bool exact;
    };
    // The cases are the frames of one animation, and each is written against the one before it.
    // Their order is part of what is tested, and the checks at the end refer to the sixth by its
    // index.
    const Case cases[] = {
        {"the first frame, 256 colours", Exactly256(0), true},
        {"the same frame again", Exactly256(0), true},
        {"255 colours changed, the rest kept", nearlyUnchanged, true},
        {"every pixel changed, 256 colours", Exactly256(11), true},
        {"a few colours", fewColours, true},
        {"256 colours changed, some pixels kept", tight, true},
        {"over a thousand colours", Spread(), false},
        {"256 colours after that", Exactly256(5), true},
    };
    std::vector<Frame> frames;
    for (const Case& c : cases) frames.push_back(c.frame);
    const GifAnimation a = WriteAndRead(frames, std::vector<int32_t>(frames.size(), 33));
    ASSERT_EQ(a.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        if (cases[i].exact) {
            EXPECT_EQ(Shown(a.frames[i]), frames[i]) << cases[i].name;
        } else {
            // More colours than the 256 a table holds, so an exact result would mean that this
            // case no longer tests what it should.
            EXPECT_NE(Shown(a.frames[i]), frames[i]) << cases[i].name << " cannot be exact";
        }
    }
    EXPECT_EQ(a.frames[5].transparentIndex, -1) << cases[5].name;
    EXPECT_EQ(a.frames[5].localColours, 256) << cases[5].name;
}

TEST_F(GifFiles, UnchangedPixelsAreLeftOutOfAFrame) {
    Frame moved = Paint([](int32_t, int32_t) { return Black; });
    Frame next = moved;
    next[size_t(10) * W + 20] = White;
    next[size_t(12) * W + 25] = Water;
    const GifAnimation a = WriteAndRead({moved, next, next}, {33, 33, 33});
    ASSERT_EQ(a.frames.size(), 3u);
    const GifFrame& f = a.frames[1];
    // The rectangle just encloses the two changed pixels, (20, 10) and (25, 12): 25 - 20 + 1 = 6
    // wide and 12 - 10 + 1 = 3 high. The pixels between them are unchanged, hence the transparent
    // index.
    EXPECT_EQ(f.left, 20);
    EXPECT_EQ(f.top, 10);
    EXPECT_EQ(f.width, 6);
    EXPECT_EQ(f.height, 3);
    EXPECT_GE(f.transparentIndex, 0);
    // The decoded picture covers the whole canvas, so this also checks that pixels outside the
    // rectangle still show the first frame.
    EXPECT_EQ(Shown(f), next);
    EXPECT_EQ(a.frames[2].width * a.frames[2].height, 1) << "nothing changed: one transparent pixel";
    EXPECT_EQ(Shown(a.frames[2]), next);
}

TEST_F(GifFiles, ManyColoursKeepTheFrequentOnesAndComeClose) {
    struct Case {
        const char* name;
        Frame frame;
        int worst;  // largest channel error allowed
        double mean;
    };
    // The mean is taken over the whole frame, exact pixels included. In the first case the upper
    // 24 of 48 rows are scene colours with no error, so a mean of 0.5 allows an average of 1 in
    // the picture below them.
    const Case cases[] = {
        {"the scene and a filtered picture", SceneLike(), 6, 0.5},
        {"colours spread through the cube", Spread(), 64, 8.0},
    };
    for (const Case& c : cases) {
        const GifAnimation a = WriteAndRead({c.frame}, {33}, PixelLayout::Rgb);
        ASSERT_EQ(a.frames.size(), 1u);
        const Frame back = Shown(a.frames[0]);
        int worst = 0;
        double total = 0.0;
        for (size_t i = 0; i < c.frame.size(); ++i) {
            const uint32_t colour = c.frame[i];
            // The scene's flat colours must survive exactly, however many others compete for the
            // table; only the rest may be approximated.
            if (colour == Black || colour == Water || colour == White) {
                EXPECT_EQ(back[i], colour) << c.name << ", pixel " << i;
            }
            worst = std::max(worst, ChannelError(back[i], colour));
            total += ChannelError(back[i], colour);
        }
        EXPECT_NE(back, c.frame) << c.name << ": more colours than a table holds";
        EXPECT_LE(worst, c.worst) << c.name;
        EXPECT_LE(total / double(c.frame.size()), c.mean) << c.name;
    }
}

TEST_F(GifFiles, RgbAndRgbaInputGiveTheSameFile) {
    const Frame f = Exactly256(3);
    WriteAndRead({f}, {33}, PixelLayout::Rgb);
    std::ifstream rgbFile(Path("out.gif"), std::ios::binary);
    // Read into memory now, because the second write goes to the same path.
    const std::string rgb{std::istreambuf_iterator<char>(rgbFile), {}};
    WriteAndRead({f}, {33}, PixelLayout::Rgba);
    std::ifstream rgbaFile(Path("out.gif"), std::ios::binary);
    const std::string rgba{std::istreambuf_iterator<char>(rgbaFile), {}};
    // Two files that could not be read would compare equal as empty strings.
    EXPECT_FALSE(rgb.empty());
    EXPECT_EQ(rgb, rgba);
}

TEST_F(GifFiles, AnUnwritableDestinationFailsWithOneReasonAndLeavesNothing) {
    std::ofstream(Path("plain")) << "x";
    // The link's target does not exist. The writer must refuse it and neither replace the link nor
    // create the target.
    ASSERT_EQ(symlink("nowhere.gif", Path("dangling.gif").c_str()), 0);
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    ASSERT_EQ(mkdir(Path("locked").c_str(), 0500), 0);
    struct Case {
        std::string path;
        std::string reason;
        bool needsNonRoot;
    };
    const Case cases[] = {
        {Path("missing/out.gif"), "folder does not exist", false},
        {dir_, "is a directory", false},
        {Path("plain/out.gif"), "cannot write file: Not a directory", false},
        {Path("dangling.gif"), "broken symbolic link", false},
        {"/proc/tumble-gif-test.gif", "cannot write file: No such file or directory", false},
        {Path("locked/out.gif"), "cannot write file: Permission denied", true},
    };
    for (const Case& c : cases) {
        if (c.needsNonRoot && geteuid() == 0) continue;  // root writes into a read-only folder
        GifWriter w;
        std::string why;
        EXPECT_FALSE(w.Open(c.path, W, H, why)) << c.path;
        EXPECT_EQ(why, c.reason) << c.path;
        // exists() follows links, so the dangling one counts as absent. The directory case is let
        // through because that path was there before.
        EXPECT_FALSE(std::filesystem::exists(c.path) && !std::filesystem::is_directory(c.path)) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists("/proc/tumble-gif-test.gif"));
    // What the test set up is still there, and no temporary file has joined it. The listing does
    // not reach into /proc, hence the separate check above.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"dangling.gif", "locked", "plain"}));
}

TEST_F(GifFiles, NoFileUnlessFinishSucceeds) {
    const std::vector<uint8_t> frame = WriterInput(Exactly256(0), PixelLayout::Rgba);
    struct Case {
        const char* name;
        std::function<void(GifWriter&)> end;
    };
    const Case cases[] = {
        {"destroyed unfinished", [&](GifWriter& w) {
             std::string why;
             EXPECT_TRUE(w.AddFrame(frame, PixelLayout::Rgba, 33, why)) << why;
         }},
        {"finished without frames", [&](GifWriter& w) {
             std::string why;
             EXPECT_FALSE(w.Finish(why));
             EXPECT_EQ(why, "no frames");
         }},
        {"a frame of the wrong size", [&](GifWriter& w) {
             std::string why;
             // Four bytes short is one RGBA pixel short.
             EXPECT_FALSE(w.AddFrame(std::span(frame).first(frame.size() - 4), PixelLayout::Rgba, 33, why));
             EXPECT_EQ(why, "wrong number of pixels");
             // A rejected frame closes the writer for good: Finish afterwards reports that nothing
             // is open instead of writing a file without that frame.
             EXPECT_FALSE(w.Finish(why));
             EXPECT_EQ(why, "not open");
         }},
        {"a delay out of range", [&](GifWriter& w) {
             std::string why;
             EXPECT_FALSE(w.AddFrame(frame, PixelLayout::Rgba, -1, why));
             EXPECT_EQ(why, "delay out of range");
         }},
    };
    for (const Case& c : cases) {
        {
            // The inner scope destroys the writer before the folder is listed, so cleaning up in
            // the destructor counts.
            GifWriter w;
            std::string why;
            ASSERT_TRUE(w.Open(Path("out.gif"), W, H, why)) << why;
            c.end(w);
        }
        EXPECT_TRUE(Listing().empty()) << c.name;
    }
}

TEST_F(GifFiles, AnOldFileStaysWholeUntilTheNewOneReplacesIt) {
    std::ofstream(Path("out.gif")) << "old";
    GifWriter w;
    std::string why;
    ASSERT_TRUE(w.Open(Path("out.gif"), W, H, why)) << why;
    ASSERT_TRUE(w.AddFrame(WriterInput(Exactly256(0), PixelLayout::Rgb), PixelLayout::Rgb, 33, why)) << why;
    // Opened after a frame was added but before Finish, when a reader must still find the old
    // content.
    std::ifstream before(Path("out.gif"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "old");
    ASSERT_TRUE(w.Finish(why)) << why;
    GifAnimation a;
    ASSERT_TRUE(LoadGifFile(Path("out.gif"), a, why)) << why;
    EXPECT_EQ(a.frames.size(), 1u);
    EXPECT_EQ(Listing(), std::vector<std::string>{"out.gif"});
}

// A file size limit makes the disk refuse bytes, as a full one does.
TEST_F(GifFiles, AWriteThatFailsLeavesNothing) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails instead with the error that becomes the reason expected below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the saved one can be restored without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Noise does not compress: every frame is several times the limit.
    uint32_t lcg = 1;
    // The shift keeps the upper 24 bits, as the low bits of such a generator repeat in short
    // cycles.
    const Frame noise = Paint([&](int32_t, int32_t) { return (lcg = lcg * 1664525u + 1013904223u) >> 8; });
    std::string why;
    bool failed = false;
    {
        GifWriter w;
        ASSERT_TRUE(w.Open(Path("out.gif"), W, H, why)) << why;
        // Stops at the first failure so that `why` keeps its message. Buffered bytes may reach the
        // disk late, so an error can also come out only in Finish.
        for (int i = 0; i < 4 && !failed; ++i) failed = !w.AddFrame(WriterInput(noise, PixelLayout::Rgb), PixelLayout::Rgb, 33, why);
        if (!failed) failed = !w.Finish(why);
    }
    // The limit and the signal handler belong to the whole process, so both are restored before
    // the results are checked and other tests run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(why, "cannot write file: File too large");
    EXPECT_TRUE(Listing().empty());
}

}  // namespace
