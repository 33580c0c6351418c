// Drawing calls as values: each named call gives its kind and arguments in
// its own order; a value the program rounded to a float reaches every sink
// rounded; the drawing state follows the state calls; a forwarding platform
// passes every call on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw_call.h"
#include "platform/draw_state.h"
#include "platform/forwarding_platform.h"
#include "platform/scripted/scripted_platform.h"
#include "tests/described_calls.h"

TEST(DrawCallTest, EachNamedCallKeepsItsArgumentsInItsOwnOrder) {
    Image picture;
    ScriptedPlatform sink;
    sink.Cls();
    sink.SetColor(1, 2, 3);
    sink.SetAlpha(0.25f);
    sink.SetBlend(3);
    sink.SetRotation(-45.5f);
    sink.SetScale(2.0f, 0.5f);
    sink.DrawImage(&picture, 10.5f, -3.25f, 0);
    sink.DrawRect(1, 2, 3, 4);
    sink.DrawLine(5, 6, 7, 8, 1);
    sink.DrawText("Box Counter! 4", 300, 1);
    EXPECT_EQ(Described(sink.Calls()),
              (std::vector<std::string>{"Cls", "SetColor 1 2 3", "SetAlpha 0.25", "SetBlend 3", "SetRotation -45.5",
                                        "SetScale 2 0.5", "DrawImage 10.5 -3.25 0", "DrawRect 1 2 3 4",
                                        "DrawLine 5 6 7 8 1", "DrawText \"Box Counter! 4\" 300 1"}));
    EXPECT_EQ(sink.Calls()[6].image, &picture);
}

// 2^23 + 5.5 has no float. GCC folds a double rounded to a float and widened
// again back into the double unless the float is stored as one, so the
// calls carry floats, not doubles.
TEST(DrawCallTest, AValueRoundedToAFloatReachesTheSinkRounded) {
    ScriptedPlatform sink;
    UsePlatform(&sink);
    volatile double exact = 8388613.5;
    DrawImage(nullptr, static_cast<float>(exact + 0.0), static_cast<float>(exact * 1.0), 0);
    SetRotation(static_cast<float>(exact - 0.0));
    UsePlatform(nullptr);
    const float rounded = static_cast<float>(8388613.5);
    ASSERT_EQ(sink.Calls().size(), 2u);
    EXPECT_EQ(sink.Calls()[0].args[0], double(rounded));
    EXPECT_EQ(sink.Calls()[0].args[1], double(rounded));
    EXPECT_EQ(sink.Calls()[1].args[0], double(rounded));
}

TEST(DrawCallTest, TheStateFollowsTheStateCallsOnly) {
    DrawState s;
    for (const DrawCall& c : {DrawCall::SetColor(10, 20, 30), DrawCall::SetAlpha(0.75f), DrawCall::SetBlend(3),
                              DrawCall::SetRotation(12.5f), DrawCall::SetScale(2.0f, -1.0f),
                              DrawCall::DrawRect(1, 2, 3, 4), DrawCall::DrawLine(1, 2, 3, 4, 1), DrawCall::Cls()}) {
        s.Apply(c);
        EXPECT_EQ(c.SetsState(), c.call != Call::DrawRect && c.call != Call::DrawLine && c.call != Call::Cls);
    }
    EXPECT_EQ(s.r, 10);
    EXPECT_EQ(s.g, 20);
    EXPECT_EQ(s.b, 30);
    EXPECT_EQ(s.alpha, 0.75f);
    EXPECT_EQ(s.blend, 3);
    EXPECT_EQ(s.rotation, 12.5f);
    EXPECT_EQ(s.scaleX, 2.0f);
    EXPECT_EQ(s.scaleY, -1.0f);
}

TEST(ForwardingPlatformTest, PassesEveryCallOnAndAnswersAsTheInnerOne) {
    ScriptedPlatform inner;
    inner.HitKey(0, KeySpace);
    inner.MoveMouse(0, 40, 50);
    inner.PressMouse(0);
    inner.HoldKey(0, KeyEscape);
    inner.QueueRandom(0.5);
    ForwardingPlatform p(inner);
    std::string why;
    EXPECT_TRUE(p.Start(why));
    EXPECT_TRUE(p.CreateGraphics(800, 600, 0, 60, 0, why));
    p.AutoCentreHandles(1);
    EXPECT_NE(p.LoadImage("physimg.png", ImageDefaultFlags, why), nullptr);
    p.SetColor(1, 2, 3);
    p.DrawRect(1, 2, 3, 4);
    EXPECT_EQ(p.KeyHits(KeySpace), 1);
    EXPECT_EQ(p.KeyIsDown(KeyEscape), 1);
    EXPECT_EQ(p.MouseIsDown(MouseLeft), 1);
    EXPECT_EQ(p.MouseX(), 40);
    EXPECT_EQ(p.MouseY(), 50);
    p.Millis();
    p.CreateTimer(30.0)->Wait();
    p.SeedRandom(7);
    EXPECT_EQ(p.RandomRange(1, 20), 0.5);
    p.Flip(0);
    std::vector<std::string> names;
    for (const RecordedCall& c : inner.Calls()) names.push_back(CallName(c.call));
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "CreateGraphics", "AutoCentreHandles", "LoadImage", "SetColor",
                                               "DrawRect", "KeyHits", "KeyIsDown", "MouseIsDown", "MouseX", "MouseY",
                                               "Millis", "CreateTimer", "TimerWait", "SeedRandom", "RandomRange",
                                               "Flip"}));
}

TEST(ForwardingPlatformTest, DrawingCallsGoToASinkOfTheirOwnWhenGiven) {
    ScriptedPlatform inner, draws;
    ForwardingPlatform p(inner, draws);
    p.SetColor(1, 2, 3);
    p.DrawLine(1, 2, 3, 4, 1);
    p.Flip(0);
    EXPECT_EQ(Described(draws.Calls()), (std::vector<std::string>{"SetColor 1 2 3", "DrawLine 1 2 3 4 1"}));
    EXPECT_EQ(Described(inner.Calls()), (std::vector<std::string>{"Flip 0"}));
}
