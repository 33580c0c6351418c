// Which pictures reach the renderer: any that could touch the target, at any turn.

#include <gtest/gtest.h>

#include <limits>

#include "platform/sdl/picture_cull.h"
#include "platform/platform.h"

TEST(PictureCull, SkipsOnlyPicturesThatCannotTouchTheTargetAtAnyTurn) {
    // 20 x 10 with its handle at the centre: it reaches 11.2 from it, plus 2.
    const Image picture{20, 10, 10.0f, 5.0f};
    struct Case {
        const char* name;
        double sx, sy, x, y;
        bool shows;
    };
    const Case cases[] = {
        {"inside", 1, 1, 50, 50, true},
        {"just beyond the left edge", 1, 1, -13, 50, true},
        {"beyond the left edge", 1, 1, -13.3, 50, false},
        {"beyond the right edge", 1, 1, 113.3, 50, false},
        {"just beyond the bottom", 1, 1, 50, 113, true},
        {"beyond the top", 1, 1, 50, -13.3, false},
        {"beyond, but scaled to reach in", 3, 1, -30, 50, true},
        {"beyond, mirrored to reach in", -3, 1, -30, 50, true},
        {"beyond, shrunk further out", 0.5, 0.5, -8, 50, false},
        {"a corner's reach, turned", 1, 1, -9, -9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureMayShow(picture, c.sx, c.sy, c.x, c.y, 100, 100), c.shows) << c.name;
}

TEST(PictureCull, AHandleOffThePictureReachesFurther) {
    const Image picture{10, 10, -20.0f, 0.0f};  // the pixels lie 20 to 30 right of it
    EXPECT_TRUE(PictureMayShow(picture, 1, 1, -25, 50, 100, 100));
    EXPECT_FALSE(PictureMayShow(picture, 1, 1, -35, 50, 100, 100));
}

TEST(PictureCull, LeavesWhatIsNotANumberToTheDrawing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Image picture{10, 10, 5.0f, 5.0f};
    EXPECT_TRUE(PictureMayShow(picture, 1, 1, nan, 50, 100, 100));
    EXPECT_TRUE(PictureMayShow(picture, nan, 1, 50, 50, 100, 100));
}
