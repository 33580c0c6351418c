/*
 * Round-trips small pictures through SavePngFile and LoadPngFile and pins the exact reason text
 * for paths that cannot be read or written. Most tests build their files, links and a fifo in a
 * scratch folder with the fixture's Path and Write; the last one loads a picture from the source
 * tree instead. A failing call returns false and explains itself in a string, which the tests
 * compare word for word.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png/png_decode.h"
#include "platform/png/png_encode.h"
#include "tests/png_words.h"
#include "tests/scratch_folder.h"

namespace {

class PngFiles : public ScratchFolderTest {};

RgbaImage TwoPixels() {
    RgbaImage im;
    im.width = 2;
    im.height = 1;
    // An opaque black pixel and a partly transparent one: the loads below pass PngKeyBlack and
    // still expect both back unchanged.
    im.pixels = {0, 0, 0, 255, 10, 20, 30, 40};
    return im;
}

TEST_F(PngFiles, LoadsASavedPictureDirectlyAndThroughASymlink) {
    std::string why;
    ASSERT_TRUE(SavePngFile(TwoPixels(), Path("box.png"), why)) << why;
    // The target is relative to the link's own folder, so the working directory does not matter.
    ASSERT_EQ(symlink("box.png", Path("link.png").c_str()), 0);
    for (const char* name : {"box.png", "link.png"}) {
        RgbaImage im;
        ASSERT_TRUE(LoadPngFile(Path(name), PngKeyBlack, im, why)) << name << ": " << why;
        EXPECT_EQ(im.pixels, TwoPixels().pixels) << name;
    }
}

TEST_F(PngFiles, UnusablePathsNameTheProblem) {
    Write("empty.png", "");
    Write("text.png", "just some text, long enough to hold a header");
    ASSERT_EQ(symlink("nowhere.png", Path("dangling.png").c_str()), 0);
    // Nothing writes to this fifo, so a loader that opened it for blocking reads would hang the
    // test instead of failing it.
    ASSERT_EQ(mkfifo(Path("fifo.png").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {Path("missing.png"), "cannot read file: No such file or directory"},
        {dir_, "is a directory"},
        {Path("dangling.png"), "cannot read file: broken symbolic link"},
        {Path("empty.png/inside.png"), "cannot read file: Not a directory"},
        {Path("fifo.png"), "not a regular file"},
        {Path("empty.png"), "file is empty"},
        {Path("text.png"), "not a PNG file"},
    };
    for (const auto& [path, reason] : cases) {
        RgbaImage im;
        std::string why;
        EXPECT_FALSE(LoadPngFile(path, PngKeyBlack, im, why)) << path;
        EXPECT_EQ(why, reason) << path;
    }
}

TEST_F(PngFiles, UnreadableFileGivesTheSystemReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    Write("locked.png", "x");
    ASSERT_EQ(chmod(Path("locked.png").c_str(), 0), 0);
    RgbaImage im;
    std::string why;
    EXPECT_FALSE(LoadPngFile(Path("locked.png"), PngKeyBlack, im, why));
    EXPECT_EQ(why, "cannot read file: Permission denied");
}

TEST_F(PngFiles, SaveReportsAnUnwritablePath) {
    std::string why;
    EXPECT_FALSE(SavePngFile(TwoPixels(), Path("no-such-folder/frame.png"), why));
    EXPECT_EQ(why, "cannot write file: No such file or directory");
}

// The picture every box is drawn with: a 22 x 22 crate, opaque inside, with
// clipped corners and tan planks.
TEST(BoxPicture, CommittedFileIsACrateWithClippedCorners) {
    const std::filesystem::path asset =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "physimg.png";
    RgbaImage im;
    std::string why;
    ASSERT_TRUE(LoadPngFile(asset.string(), PngKeyBlack, im, why)) << why;
    ASSERT_EQ(im.width, 22);
    ASSERT_EQ(im.height, 22);
    const Words w = ToWords(im);
    // Words run row by row with alpha in the low byte, so pixel (x, y) is w[y * 22 + x]: index 0
    // is the top left corner, 21 * 22 + 21 = 483 the bottom right.
    EXPECT_EQ(w[0] & 0xFF, 0u);
    EXPECT_EQ(w[21 * 22 + 21] & 0xFF, 0u);
    EXPECT_EQ(w[11 * 22 + 1] & 0xFF, 255u);
    EXPECT_EQ(w[5 * 22 + 10], 0xD4A062FFu);  // plank
    EXPECT_EQ(w[1 * 22 + 11], 0x966030FFu);  // frame
}

}  // namespace
