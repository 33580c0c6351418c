// The picture a platform loads: refused from its header when it is larger
// than is drawn, before the rest of the file is read; otherwise decoded as
// every PNG file is, or only sized where nothing is drawn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/png/picture_file.h"
#include "platform/png/png_encode.h"
#include "tests/filled_image.h"
#include "tests/scratch_folder.h"

namespace {

class PictureFiles : public ScratchFolderTest {
protected:

    // A real picture, decodable to the end.
    std::string Saved(const std::string& name, int32_t w, int32_t h) const {
        std::string why;
        EXPECT_TRUE(SavePngFile(Filled(w, h, 10, 20, 30, 255), Path(name), why)) << why;
        return Path(name);
    }
    // A PNG header stating w x h, then bytes that are no image at all: a
    // reason about the size shows that nothing after the header was decoded.
    std::string HeaderOnly(const std::string& name, uint32_t w, uint32_t h) const {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (const uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
        bytes += std::string("\x08\x06\0\0\0" "CRC!" "and then no image data at all", 38);
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
};

std::string Refusal(uint32_t w, uint32_t h) {
    return "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels; at most 8192 x 8192 can be drawn";
}

}  // namespace

TEST_F(PictureFiles, LargerThanIsDrawnAreRefusedFromTheHeaderWithTheirSizeAndTheLimit) {
    struct Case {
        std::string path;
        uint32_t w, h;
    };
    const Case cases[] = {
        {Saved("wide.png", 8193, 1), 8193, 1},
        {Saved("tall.png", 1, 8193), 1, 8193},
        {HeaderOnly("square.png", 9000, 9000), 9000, 9000},
        {HeaderOnly("beyond-the-decoder.png", 20000, 20000), 20000, 20000},  // the decoder's own limit is 16384
        {HeaderOnly("widest.png", 0xffffffffu, 5), 0xffffffffu, 5},
    };
    for (const Case& c : cases) {
        RgbaImage out;
        std::string why;
        EXPECT_FALSE(LoadPictureFile(c.path, ImageDefaultFlags, out, why)) << c.path;
        EXPECT_EQ(why, Refusal(c.w, c.h)) << c.path;
        EXPECT_EQ(out.width, 0) << c.path;
        int32_t w = -1, h = -1;
        why.clear();
        EXPECT_FALSE(ReadPictureSize(c.path, ImageDefaultFlags, w, h, why)) << c.path;
        EXPECT_EQ(why, Refusal(c.w, c.h)) << c.path;
    }
}

TEST_F(PictureFiles, UpToTheLimitLoadAsEveryPngFileDoes) {
    RgbaImage out;
    std::string why;
    ASSERT_TRUE(LoadPictureFile(Saved("edge.png", 8192, 2), ImageDefaultFlags, out, why)) << why;
    EXPECT_EQ(out.width, 8192);
    EXPECT_EQ(out.height, 2);
    // A picture of the largest size gets as far as its data, which fails here.
    EXPECT_FALSE(LoadPictureFile(HeaderOnly("largest.png", 8192, 8192), ImageDefaultFlags, out, why));
    EXPECT_EQ(why, "truncated");
    const std::pair<std::string, std::string> unreadable[] = {
        {Path("missing.png"), "cannot read file: No such file or directory"},
        {dir_, "is a directory"},
    };
    for (const auto& [path, reason] : unreadable) {
        EXPECT_FALSE(LoadPictureFile(path, ImageDefaultFlags, out, why)) << path;
        EXPECT_EQ(why, reason) << path;
    }
}

// Where nothing is drawn the header's size is taken as it stands; where the
// header cannot tell it, the file is decoded for the decoder's reason.
TEST_F(PictureFiles, SizesAloneComeFromTheHeader) {
    int32_t w = 0, h = 0;
    std::string why;
    ASSERT_TRUE(ReadPictureSize(Saved("small.png", 30, 20), ImageDefaultFlags, w, h, why)) << why;
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    ASSERT_TRUE(ReadPictureSize(HeaderOnly("cut.png", 4000, 3000), ImageDefaultFlags, w, h, why)) << why;
    EXPECT_EQ(w, 4000);
    EXPECT_EQ(h, 3000);
    std::ofstream(Path("text.png")) << "just some text, long enough to hold a header";
    EXPECT_FALSE(ReadPictureSize(Path("text.png"), ImageDefaultFlags, w, h, why));
    EXPECT_EQ(why, "not a PNG file");
    EXPECT_FALSE(ReadPictureSize(HeaderOnly("empty.png", 0, 0), ImageDefaultFlags, w, h, why));
    EXPECT_EQ(why, "truncated");  // the decoder's reason for what follows the header
}
