#pragma once
// A fresh world on a scripted platform, driving the real start-up and frame
// loop. Tests that script the start-up itself (its clock, a failure) do so
// before StartApp(); the others use StartedApp, whose record begins with the
// first frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/world_reset.h"
#include "platform/scripted/scripted_platform.h"

class AppTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        UsePlatform(&platform);
    }
    // Anything that still reaches the platform after the test fails loudly.
    void TearDown() override { UsePlatform(nullptr); }

    void StartApp() {
        std::string why;
        ASSERT_TRUE(platform.Start(why)) << why;
        ASSERT_TRUE(StartUp(why)) << why;
    }

    void RunFrames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(RunFrame()) << "frame " << i;
    }

    std::vector<RecordedCall> CallsOf(int32_t frame, Call call) const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : platform.CallsInFrame(frame))
            if (c.call == call) out.push_back(c);
        return out;
    }

    // "text @x,y" for every DrawText of a frame, in call order.
    std::vector<std::string> TextsIn(int32_t frame) const {
        std::vector<std::string> out;
        for (const RecordedCall& c : CallsOf(frame, Call::DrawText))
            out.push_back(c.text + " @" + std::to_string(int(c.args[0])) + "," + std::to_string(int(c.args[1])));
        return out;
    }

    ScriptedPlatform platform;
};

class StartedApp : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartApp());
        platform.ClearCalls();
    }
};
