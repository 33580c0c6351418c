// The replay's frames drawn on its canvas: the state follows every change,
// draw calls reach the canvas only in frames chosen for drawing, and the
// record of calls sees every call either way.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/rgba_image.h"
#include "tools/replay/drawn/sdl_drawing.h"
#include "tools/replay/replay_platform.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb At(const RgbaImage& picture, int32_t x, int32_t y) {
    const uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class ReplayCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        auto canvas = SdlReplayDrawing().canvas(why);
        ASSERT_NE(canvas, nullptr) << why;
        platform = std::make_unique<ReplayPlatform>(std::move(canvas));
    }
    // The frame as drawn; fails the test when nothing was.
    RgbaImage Frame() {
        RgbaImage picture;
        EXPECT_TRUE(platform->TakeFrame(picture));
        return picture;
    }
    void SetOddState() {
        platform->SetColor(10, 20, 30);
        platform->SetAlpha(0.75f);
        platform->SetBlend(BlendAlpha);
        platform->SetRotation(12.5f);
        platform->SetScale(2.0f, -1.0f);
    }

    std::unique_ptr<ReplayPlatform> platform;
};

}  // namespace

TEST_F(ReplayCanvasTest, InAFrameNotDrawnTheStateFollowsAndNothingIsDrawn) {
    platform->SetRendering(false);
    SetOddState();
    platform->SetRotation(0.0f);
    platform->SetScale(1.0f, 1.0f);
    platform->SetAlpha(1.0f);
    platform->DrawRect(0, 0, 40, 40);
    RgbaImage untouched;
    EXPECT_FALSE(platform->TakeFrame(untouched));

    // The next frame drawn starts from the state set while nothing was drawn.
    platform->SetRendering(true);
    platform->Cls();
    platform->DrawRect(0, 0, 40, 40);
    const RgbaImage drawn = Frame();
    EXPECT_EQ(At(drawn, 20, 20), (Rgb{10, 20, 30}));
    EXPECT_EQ(At(drawn, 60, 60), (Rgb{0, 0, 0}));
    platform->Cls();
    EXPECT_EQ(At(Frame(), 20, 20), (Rgb{0, 0, 0}));
}

TEST_F(ReplayCanvasTest, TheRecordSeesEveryCallAndTheCanvasDrawsIt) {
    platform->SetRendering(true);
    platform->Cls();
    platform->SetColor(0, 200, 0);
    platform->DrawRect(5, 5, 10, 10);
    platform->DrawLine(0, 30, 39, 30, 1);
    ASSERT_EQ(platform->Calls().size(), 4u);
    EXPECT_EQ(DescribeCall(platform->Calls()[2]), "DrawRect 5 5 10 10");
    EXPECT_EQ(platform->State().g, 200);
    const RgbaImage drawn = Frame();
    EXPECT_EQ(At(drawn, 10, 10), (Rgb{0, 200, 0}));
    EXPECT_EQ(At(drawn, 20, 30), (Rgb{0, 200, 0}));
}
