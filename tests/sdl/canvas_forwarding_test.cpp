// Drawing handed from a platform to a canvas: the state follows every change,
// draw calls only while drawing is on, and a recording base sees every call.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sdl/canvas_forwarding.h"
#include "platform/sdl/canvas_platform.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/sdl/offscreen.h"

namespace {

using Rgb = SdlOffscreen::Rgb;

class CanvasForwardingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        target = SdlOffscreen::Create(40, 40, why);
        ASSERT_NE(target, nullptr) << why;
        target->Canvas().Cls();
    }
    Rgb At(int32_t x, int32_t y) { return target->Pixel(x, y); }

    std::unique_ptr<SdlOffscreen> target;
};

void SetOddState(CanvasForwarding& f) {
    f.SetColor(10, 20, 30);
    f.SetAlpha(0.75f);
    f.SetBlend(BlendAlpha);
    f.SetRotation(12.5f);
    f.SetScale(2.0f, -1.0f);
}

void ExpectOddState(const DrawState& s) {
    EXPECT_EQ(s.r, 10);
    EXPECT_EQ(s.g, 20);
    EXPECT_EQ(s.b, 30);
    EXPECT_EQ(s.alpha, 0.75f);
    EXPECT_EQ(s.blend, BlendAlpha);
    EXPECT_EQ(s.rotation, 12.5f);
    EXPECT_EQ(s.scaleX, 2.0f);
    EXPECT_EQ(s.scaleY, -1.0f);
}

}  // namespace

TEST_F(CanvasForwardingTest, StateSetBeforeTheCanvasCameReachesIt) {
    CanvasForwarding f;
    SetOddState(f);
    f.DrawRect(0, 0, 40, 40);  // no canvas yet: nothing to draw on, and no harm
    f.DrawOn(&target->Canvas());
    ExpectOddState(target->Canvas().State());
}

TEST_F(CanvasForwardingTest, WhileDrawingIsOffTheStateFollowsAndNothingIsDrawn) {
    CanvasForwarding f;
    f.DrawOn(&target->Canvas());
    f.SetDrawing(false);
    EXPECT_FALSE(f.Drawing());
    SetOddState(f);
    ExpectOddState(target->Canvas().State());
    f.SetRotation(0.0f);
    f.SetScale(1.0f, 1.0f);
    f.SetAlpha(1.0f);
    f.DrawRect(0, 0, 40, 40);
    f.DrawLine(0, 5, 39, 5, 1);
    f.DrawText("HH", 0, 10);
    EXPECT_EQ(At(20, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(20, 5), (Rgb{0, 0, 0}));
    f.SetDrawing(true);
    f.DrawRect(0, 0, 40, 40);
    EXPECT_EQ(At(20, 20), (Rgb{10, 20, 30}));
    f.Cls();
    EXPECT_EQ(At(20, 20), (Rgb{0, 0, 0}));
}

// The replay's shape: a recorder that sees each call first, and a canvas that draws it.
TEST_F(CanvasForwardingTest, ARecordingBaseSeesEveryCallAndTheCanvasDrawsIt) {
    class Recorded final : public CanvasPlatform<ScriptedPlatform> {
    public:
        using CanvasPlatform<ScriptedPlatform>::Forwarding;
    } platform;
    platform.Forwarding().DrawOn(&target->Canvas());
    platform.SetColor(0, 200, 0);
    platform.DrawRect(5, 5, 10, 10);
    platform.DrawLine(0, 30, 39, 30, 1);
    ASSERT_EQ(platform.Calls().size(), 3u);
    EXPECT_EQ(DescribeCall(platform.Calls()[1]), "DrawRect 5 5 10 10");
    EXPECT_EQ(platform.State().g, 200);
    EXPECT_EQ(At(10, 10), (Rgb{0, 200, 0}));
    EXPECT_EQ(At(20, 30), (Rgb{0, 200, 0}));
    platform.Forwarding().DrawOn(nullptr);
}
