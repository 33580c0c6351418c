#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/mouse_pull.h"
#include "app/overlay.h"
#include "app/spawner.h"
#include "physics/constraint.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "render/physics_image.h"
#include "tests/app_fixture.h"
#include "tests/described_calls.h"

namespace {

// An expectation with arguments ("SetBlend 3") must match the whole
// description; a bare name ("DrawImage") only the call, for calls whose
// arguments come from the simulation.
void ExpectCalls(const std::vector<RecordedCall>& calls, const std::vector<std::string>& expected) {
    ASSERT_EQ(calls.size(), expected.size()) << testing::PrintToString(Described(calls));
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string& want = expected[i];
        const std::string got = want.find(' ') == std::string::npos ? CallName(calls[i].call) : DescribeCall(calls[i]);
        EXPECT_EQ(got, want) << "call " << i;
    }
}

}  // namespace

using StartUpTest = AppTest;
using FrameLoop = StartedApp;
using Program = AppTest;

TEST_F(StartUpTest, CallsThePlatformInOrder) {
    platform.SetStartClock(4321);
    platform.HoldKey(0, KeyEscape);
    EXPECT_EQ(RunTumble(platform), 0);
    EXPECT_EQ(Described(platform.Calls()), (std::vector<std::string>{
                                               "Start",
                                               "Millis -> 4321",
                                               "SeedRandom 4321",
                                               "CreateGraphics 800 600 0 60 0",
                                               "AutoCentreHandles 1",
                                               "LoadImage \"physimg.png\" -1",
                                               "CreateTimer 30",
                                               "Millis -> 4321",
                                               "KeyIsDown 27 -> 1",
                                           }));
}

TEST_F(StartUpTest, LeavesTheSceneAndTheCounters) {
    platform.SetStartClock(777);
    platform.SetImageSize(30, 20);
    ASSERT_NO_FATAL_FAILURE(StartApp());
    EXPECT_EQ(PolysegList.size(), 3u);
    EXPECT_EQ(VerletList.size(), 6u);  // the segments' end particles
    EXPECT_EQ(VerletCount, 6);
    EXPECT_EQ(ConstraintCount, 0);
    EXPECT_TRUE(ConstraintList.empty());
    EXPECT_TRUE(PhysicsImageList.empty());
    EXPECT_EQ(BoxCounter, 2);
    EXPECT_EQ(LastFrameTime, 777);
    EXPECT_EQ(SlowestFrame, 0);
    EXPECT_EQ(FastestFrame, 100);
    EXPECT_NE(FrameTimer, nullptr);
    ASSERT_NE(BoxImage, nullptr);
    // The handles were centred before the picture was loaded.
    EXPECT_EQ(BoxImage->handleX, 15.0f);
    EXPECT_EQ(BoxImage->handleY, 10.0f);
}

TEST_F(Program, EscapeHeldAtTheTopOfAFrameEndsTheLoopBeforeItDraws) {
    for (int32_t escapeFrame : {0, 3}) {
        SCOPED_TRACE(escapeFrame);
        ResetWorld();
        ScriptedPlatform run;
        run.HoldKey(escapeFrame, KeyEscape);
        EXPECT_EQ(RunTumble(run), 0);
        UsePlatform(nullptr);
        EXPECT_EQ(run.Frame(), escapeFrame);
        const std::vector<RecordedCall> last = run.CallsInFrame(escapeFrame);
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(DescribeCall(last.back()), "KeyIsDown 27 -> 1");
        for (const RecordedCall& c : last) EXPECT_NE(c.call, Call::Cls);
    }
}

struct StartUpFailure {
    const char* name;
    bool graphics;           // the window fails, else the picture
    const char* reason;      // what the platform reports
    const char* message;     // the line on stderr
};

class StartUpFailureTest : public AppTest, public testing::WithParamInterface<StartUpFailure> {};

TEST_P(StartUpFailureTest, EndsWithStatusOneAndOneLineNamingTheReason) {
    const StartUpFailure& f = GetParam();
    if (f.graphics) platform.FailGraphics(f.reason);
    else platform.FailImage(f.reason);
    testing::internal::CaptureStderr();
    const int status = RunTumble(platform);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), f.message);
    EXPECT_EQ(status, 1);
    for (const RecordedCall& c : platform.Calls()) {
        EXPECT_NE(c.call, Call::KeyIsDown) << "a frame ran";
        if (f.graphics) {
            EXPECT_NE(c.call, Call::LoadImage) << "start-up went on without a window";
        }
        EXPECT_NE(c.call, Call::CreateTimer) << "start-up went on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    , StartUpFailureTest,
    testing::Values(StartUpFailure{"Window", true, "cannot open the window: no display",
                                   "tumble: cannot open the window: no display\n"},
                    StartUpFailure{"Picture", false, "cannot load \"physimg.png\": no such file",
                                   "tumble: cannot load \"physimg.png\": no such file\n"},
                    StartUpFailure{"PictureWithoutAReason", false, "", "tumble: cannot load \"physimg.png\"\n"},
                    StartUpFailure{"ReasonOnTwoLines", false, "bad file\nat offset 8",
                                   "tumble: bad file at offset 8\n"}),
    [](const testing::TestParamInfo<StartUpFailure>& info) { return std::string(info.param.name); });

// The first frame still has the platform's initial solid blend mode; from
// then on the passes leave alpha blending behind for the band.
TEST_F(FrameLoop, WaterBandIsDrawnBetweenClearAndThePassesInTheStateLeftBefore) {
    RunFrames(2);
    for (int32_t frame : {0, 1}) {
        SCOPED_TRACE(frame);
        const std::vector<RecordedCall> calls = platform.CallsInFrame(frame);
        ASSERT_GE(calls.size(), 8u);
        ExpectCalls({calls.begin(), calls.begin() + 8},
                    {"KeyIsDown 27 -> 0", "Cls", "KeyHits 32 -> 0", "SetAlpha 0.5", "SetColor 0 0 255",
                     "DrawRect 0 500 800 480", "SetColor 255 255 255", "SetAlpha 1"});
        const DrawState& band = calls[5].state;
        EXPECT_EQ(band.alpha, 0.5f);
        EXPECT_EQ(band.r, 0);
        EXPECT_EQ(band.g, 0);
        EXPECT_EQ(band.b, 255);
        EXPECT_EQ(band.blend, frame == 0 ? BlendSolid : BlendAlpha);
        EXPECT_EQ(DescribeCall(calls.back()), "Flip 0");
    }
}

namespace {

// The calls from the last count line to the reset key: the pick step's.
std::vector<RecordedCall> PickStep(const std::vector<RecordedCall>& calls) {
    size_t from = 0, to = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].call == Call::DrawText && calls[i].args[1] == 80.0) from = i + 1;
        if (calls[i].call == Call::KeyHits && calls[i].args[0] == KeyA) to = i;
    }
    return {calls.begin() + static_cast<long>(from), calls.begin() + static_cast<long>(to)};
}

}  // namespace

TEST_F(FrameLoop, NoPickLineIsDrawnBeforeAnyParticleIsNearest) {
    platform.MoveMouse(0, 123, 45);
    platform.PressMouse(0);
    RunFrames(1);
    EXPECT_EQ(NearestVerlet, nullptr);
    ExpectCalls(PickStep(platform.CallsInFrame(0)), {"MouseX -> 123", "MouseY -> 45"});
}

// Needs the particle pass to track the nearest particle.
TEST_F(FrameLoop, PickLineRunsFromTheMouseToTheNearestParticleInWhite) {
    platform.MoveMouse(0, 123, 45);
    platform.HitKey(0, KeySpace);
    RunFrames(2);
    ASSERT_NE(NearestVerlet, nullptr);
    EXPECT_EQ(NearestVerlet->ID, 3);
    const std::vector<RecordedCall> pick = PickStep(platform.CallsInFrame(1));
    ExpectCalls(pick, {"MouseX -> 123", "MouseY -> 45", "DrawLine"});
    ASSERT_EQ(pick.size(), 3u);
    const RecordedCall& line = pick[2];
    EXPECT_EQ(line.args[0], 123.0);
    EXPECT_EQ(line.args[1], 45.0);
    EXPECT_EQ(line.args[2], double(NearestVerlet->X));
    EXPECT_EQ(line.args[3], double(NearestVerlet->Y));
    EXPECT_EQ(line.args[4], 1.0);
    EXPECT_EQ(line.state.r + line.state.g + line.state.b, 3 * 255);
    EXPECT_EQ(line.state.alpha, 1.0f);
    EXPECT_EQ(line.state.blend, BlendAlpha);
}

// The frame a box appears in, with the button held far from it: every step
// of the frame, in order. The passes' own calls are the drawing-state resets
// and mouse reads they are defined to make.
TEST_F(FrameLoop, AFramesCallsFollowItsNineteenSteps) {
    platform.MoveMouse(0, 400, 300);
    platform.PressMouse(0);
    platform.HitKey(0, KeySpace);
    platform.QueueRandom(5.0);
    platform.QueueRandom(0.0);
    RunFrames(1);

    const std::vector<std::string> particlePass = {
        "SetScale 1 1", "SetRotation 0", "SetAlpha 1", "SetBlend 3", "SetColor 255 255 255",
        "MouseX -> 400", "MouseY -> 300", "MouseX -> 400", "MouseY -> 300",
        "MouseX -> 400", "MouseY -> 300", "MouseX -> 400", "MouseY -> 300",
    };
    std::vector<std::string> expected = {
        "KeyIsDown 27 -> 0",                                        // 1 Escape test
        "Cls",                                                      // 2
        "KeyHits 32 -> 1", "RandomRange 1 20 -> 5", "RandomRange 0 600 -> 0",  // 3 spawn
        "SetAlpha 0.5", "SetColor 0 0 255", "DrawRect 0 500 800 480",         // 4 water band
        "SetColor 255 255 255", "SetAlpha 1",
    };
    auto append = [&expected](const std::vector<std::string>& more) {
        expected.insert(expected.end(), more.begin(), more.end());
    };
    append(particlePass);                                           // 5
    append({"MouseIsDown 1 -> 1", "MouseX -> 400", "MouseY -> 300"});  // 6 drag; 7, 8 call nothing
    append(particlePass);                                           // 9; 10 calls nothing
    append({"SetColor 255 255 255", "SetAlpha 1", "SetBlend 3", "SetScale 1 1", "SetRotation",  // 11 sprites
            "DrawImage", "SetRotation 0", "SetScale 1 1", "SetColor 255 255 255", "SetAlpha 1", "SetBlend 3"});
    append({"SetAlpha 1", "SetColor 255 255 255", "SetBlend 3", "SetScale 1 1", "SetRotation 0",  // 12 segments
            "DrawLine 400 400 100 500 1", "DrawLine 400 400 700 500 1", "DrawLine 700 500 100 500 1"});
    append({"DrawText \"10\" 1 60", "DrawText \"6\" 1 80"});      // 13 count lines
    append({"MouseX -> 400", "MouseY -> 300", "DrawLine"});        // 14 pick line
    append({"KeyHits 65 -> 0"});                                    // 15 reset key
    append({"TimerWait"});                                          // 16
    append({"Millis -> 33", "DrawText \"FPS: 30\" 1 1", "DrawText \"Low FPS: 30\" 1 20",  // 17 rates
            "DrawText \"High FPS: 30\" 1 40", "Millis -> 33"});
    append({"DrawText \"Box Counter! 1\" 300 1"});                 // 18
    append({"Flip 0"});                                             // 19
    ExpectCalls(platform.CallsInFrame(0), expected);
}

// The drag divides by the distance the first pass measured, before the loop
// resets it: with the mouse on a particle nothing is pulled, so after the
// button test the next calls are the second pass's. Needs the particle pass
// to track the nearest particle.
TEST_F(FrameLoop, DragWeighsTheDistanceFoundByTheFirstPass) {
    Verlet* v = Verlet::Create(400.0f, 300.0f, 5.0f, 1.0f, 3, 1, 0.0f, 0.0f, 0.0f);
    platform.MoveMouse(0, 400, 300);
    platform.PressMouse(0);
    RunFrames(1);
    EXPECT_EQ(NearestVerlet, v);
    const std::vector<RecordedCall> calls = platform.CallsInFrame(0);
    size_t button = 0;
    while (button < calls.size() && calls[button].call != Call::MouseIsDown) ++button;
    ASSERT_LT(button + 1, calls.size());
    EXPECT_EQ(DescribeCall(calls[button]), "MouseIsDown 1 -> 1");
    EXPECT_EQ(DescribeCall(calls[button + 1]), "SetScale 1 1");
}

struct DragCase {
    const char* name;
    bool held;
    bool nearestKnown;
    float nearestDist;
    float ox, oy;  // afterwards; at rest they were 100, 200
};

class DragTest : public AppTest, public testing::WithParamInterface<DragCase> {};

// The particle at (100, 200) at rest, the mouse at (130, 160).
TEST_P(DragTest, ChangesOnlyThePreviousPositionAndOnlyBeyondFivePixels) {
    const DragCase& d = GetParam();
    Verlet* v = Verlet::Create(100.0f, 200.0f, 5.0f, 1.0f, 3, 1, 0.0f, 0.0f, 0.0f);
    const Verlet before = *v;
    NearestVerlet = d.nearestKnown ? v : nullptr;
    NearestDist = d.nearestDist;
    platform.MoveMouse(0, 130, 160);
    if (d.held) platform.PressMouse(0);

    RunDragStep();

    EXPECT_EQ(v->OX, d.ox);
    EXPECT_EQ(v->OY, d.oy);
    EXPECT_EQ(v->X, before.X);
    EXPECT_EQ(v->Y, before.Y);
    EXPECT_EQ(v->VX, before.VX);
    EXPECT_EQ(v->VY, before.VY);
    EXPECT_EQ(v->fricap, before.fricap);
    EXPECT_EQ(NearestDist, d.nearestDist);
}

INSTANTIATE_TEST_SUITE_P(
    , DragTest,
    // The pull is (mouse - particle) / NearestDist, taken off the previous position.
    testing::Values(DragCase{"TenPixelsAway", true, true, 10.0f, 97.0f, 204.0f},
                    DragCase{"JustBeyondFive", true, true, 5.0000005f, 94.0f, 208.0f},
                    DragCase{"ExactlyFive", true, true, 5.0f, 100.0f, 200.0f},
                    DragCase{"WithinFive", true, true, 2.5f, 100.0f, 200.0f},
                    DragCase{"ButtonUp", false, true, 10.0f, 100.0f, 200.0f},
                    DragCase{"NoNearestParticle", true, false, 10.0f, 100.0f, 200.0f}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// A pull on a particle at the edge of the float range saturates there
// instead of overflowing its previous position to an infinity.
TEST_F(AppTest, DragOfAParticleAtTheFloatLimitStaysFinite) {
    const float far = std::numeric_limits<float>::max();
    Verlet* v = Verlet::Create(-far, far, 5.0f, 1.0f, 3, 1, 0.0f, 0.0f, 0.0f);
    NearestVerlet = v;
    NearestDist = 5.5f;
    platform.MoveMouse(0, 0, 0);
    platform.PressMouse(0);

    RunDragStep();

    EXPECT_EQ(v->OX, -far);
    EXPECT_EQ(v->OY, far);
}
