// Input as the window back end takes it in: the state the queries read, and
// the events that feed it, queued on SDL's own event queue so no display is
// needed.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/input_state.h"
#include "platform/sdl/input.h"
#include "platform/sdl/testing/key_taps.h"

// --- the input state the queries read ----------------------------------------------

TEST(InputState, MapsSdlKeycodesToAsciiWithLettersUpperCase) {
    struct Case {
        int32_t sdl, ours;
    };
    const Case cases[] = {
        {27, 27},   {32, 32},  {'a', 65}, {'z', 90},    {'1', '1'},     {13, 13},
        {127, 127}, {'[', '['}, {'A', 65}, {128, -1}, {0x4000004F, -1},  // an arrow key
        {-5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(InputState::KeyCodeFor(c.sdl), c.ours) << c.sdl;
}

TEST(InputState, NumbersButtonsLeftRightMiddle) {
    EXPECT_EQ(InputState::ButtonFor(1), 1);  // SDL left
    EXPECT_EQ(InputState::ButtonFor(3), 2);  // SDL right
    EXPECT_EQ(InputState::ButtonFor(2), 3);  // SDL middle
    EXPECT_EQ(InputState::ButtonFor(4), 0);
}

TEST(InputState, HitsCountPressesSinceThatKeysLastQuery) {
    InputState in;
    in.KeyPressed(32, false);
    in.KeyReleased(32);
    in.KeyPressed(32, false);
    in.KeyPressed(65, false);
    EXPECT_EQ(in.TakeHits(32), 2);
    EXPECT_EQ(in.TakeHits(32), 0);
    EXPECT_EQ(in.TakeHits(65), 1);  // another key's query did not zero it
    in.KeyPressed(32, false);
    EXPECT_EQ(in.TakeHits(32), 1);
}

TEST(InputState, KeyRepeatAddsNoPress) {
    InputState in;
    in.KeyPressed(32, false);
    for (int i = 0; i < 5; ++i) in.KeyPressed(32, true);
    EXPECT_EQ(in.TakeHits(32), 1);
    EXPECT_TRUE(in.KeyDown(32));
}

TEST(InputState, HeldKeysAndButtonsFollowPressAndRelease) {
    InputState in;
    EXPECT_FALSE(in.KeyDown(27));
    in.KeyPressed(27, false);
    EXPECT_TRUE(in.KeyDown(27));
    in.KeyReleased(27);
    EXPECT_FALSE(in.KeyDown(27));
    in.ButtonPressed(1);
    EXPECT_TRUE(in.ButtonDown(1));
    EXPECT_FALSE(in.ButtonDown(2));
    in.ButtonReleased(1);
    EXPECT_FALSE(in.ButtonDown(1));
}

TEST(InputState, LosingFocusReleasesEverythingButKeepsUncountedPresses) {
    InputState in;
    in.KeyPressed(32, false);
    in.KeyPressed(27, false);
    in.ButtonPressed(1);
    in.FocusLost();
    EXPECT_FALSE(in.KeyDown(32));
    EXPECT_FALSE(in.KeyDown(27));
    EXPECT_FALSE(in.ButtonDown(1));
    EXPECT_EQ(in.TakeHits(32), 1);
}

TEST(InputState, IgnoresCodesWithoutAKeyAndKeepsTheLastMousePosition) {
    InputState in;
    for (int32_t key : {-1, InputState::KeyCodeCount, 5000}) {
        in.KeyPressed(key, false);
        EXPECT_FALSE(in.KeyDown(key));
        EXPECT_EQ(in.TakeHits(key), 0);
    }
    in.ButtonPressed(0);
    in.ButtonPressed(9);
    EXPECT_FALSE(in.ButtonDown(0));
    EXPECT_FALSE(in.ButtonDown(9));
    in.MouseMoved(120, -4);
    in.MouseMoved(300, 250);
    EXPECT_EQ(in.MouseX(), 300);
    EXPECT_EQ(in.MouseY(), 250);
}

TEST(InputState, AClickBetweenTwoLooksCountsAsAPressOfTheButton) {
    InputState in;
    in.ButtonPressed(1);
    in.ButtonReleased(1);
    in.ButtonPressed(1);
    in.ButtonPressed(1);  // told again while held: the same press
    EXPECT_EQ(in.TakeButtonHits(1), 2);
    EXPECT_EQ(in.TakeButtonHits(1), 0);
    EXPECT_EQ(in.TakeButtonHits(2), 0);
    EXPECT_EQ(in.TakeButtonHits(9), 0);
}

// A finger is the left button held where it is; a second finger while the
// first is down does nothing, and nor does its lifting.
TEST(InputState, TheFirstFingerDownIsTheLeftButtonWhereItIs) {
    InputState in;
    in.FingerDown(7, 120, 340);
    EXPECT_TRUE(in.ButtonDown(1));
    EXPECT_EQ(in.MouseX(), 120);
    EXPECT_EQ(in.MouseY(), 340);
    in.FingerMoved(7, 150, 300);
    in.FingerDown(8, 700, 20);
    in.FingerMoved(8, 710, 30);
    EXPECT_EQ(in.MouseX(), 150);
    EXPECT_EQ(in.MouseY(), 300);
    in.FingerUp(8);
    EXPECT_TRUE(in.ButtonDown(1));
    in.FingerUp(7);
    EXPECT_FALSE(in.ButtonDown(1));
    EXPECT_EQ(in.TakeButtonHits(1), 1);
    // Once it is lifted, the next finger down counts.
    in.FingerDown(8, 50, 60);
    EXPECT_TRUE(in.ButtonDown(1));
    EXPECT_EQ(in.MouseX(), 50);
    in.FocusLost();
    EXPECT_FALSE(in.ButtonDown(1));
    in.FingerDown(9, 5, 6);
    EXPECT_TRUE(in.ButtonDown(1)) << "after the focus was lost, a new finger counts";
}

// --- events from the queue -----------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

// A tap queued and taken in: the queue starts empty, whatever came before.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(PushKeyTap('Z', why)) << why;
        input.HandlePending();
        input.State().TakeHits('Z');
    }
    void Tap(int32_t key) {
        std::string why;
        ASSERT_TRUE(PushKeyTap(key, why)) << why;
    }

    SdlInput input;
};

}  // namespace

TEST_F(SdlInputTest, QueuedTapsAreOnePressEachAndLeaveTheKeyReleased) {
    Tap(' ');
    Tap(' ');
    Tap('A');
    input.HandlePending();
    EXPECT_EQ(input.State().TakeHits(32), 2);
    EXPECT_EQ(input.State().TakeHits(65), 1);
    EXPECT_FALSE(input.State().KeyDown(32));
}

// The bound of the contract: an event queued that long before a query is seen by it.
TEST_F(SdlInputTest, RefreshSeesEventsQueuedTheBoundBeforeIt) {
    input.HandlePending();
    Tap(' ');
    std::this_thread::sleep_for(SdlInput::kFreshness + std::chrono::microseconds(200));
    input.Refresh();
    EXPECT_EQ(input.State().TakeHits(32), 1);
}

// However many queries, the display is asked at most once per interval, plus
// the first time.
TEST_F(SdlInputTest, RefreshAsksTheDisplayAtMostOncePerInterval) {
    const int64_t before = DisplayPolls();
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 200000; ++i) input.Refresh();
    const double intervals = std::chrono::duration<double>(Clock::now() - t0) /
                             std::chrono::duration<double>(SdlInput::kFreshness);
    const int64_t polls = DisplayPolls() - before;
    EXPECT_GE(polls, 1);
    EXPECT_LE(static_cast<double>(polls), intervals + 1.0);
}

// What a page's queries look at instead of the queue: every event the
// program queues, and not the sentinel SDL queues itself when a poll reaches
// the queue's end.
TEST_F(SdlInputTest, AWatchedQueueTellsOfEveryEventQueuedSinceItWasEmptied) {
    EXPECT_TRUE(input.MayHaveQueued());  // unwatched: anything may have come
    input.Watch();
    input.HandlePending();
    EXPECT_FALSE(input.MayHaveQueued());
    input.HandlePending();  // a poll of the empty queue
    EXPECT_FALSE(input.MayHaveQueued());
    Tap(' ');
    EXPECT_TRUE(input.MayHaveQueued());
    input.HandlePending();
    EXPECT_FALSE(input.MayHaveQueued());
    EXPECT_EQ(input.State().TakeHits(32), 1);
}

// An input that goes before SDL stops is told of nothing more.
TEST_F(SdlInputTest, AnInputThatGoesStopsWatching) {
    {
        SdlInput gone;
        gone.Watch();
    }
    input.Watch();
    input.HandlePending();
    Tap(' ');  // would write to the input gone, were it still watching
    EXPECT_TRUE(input.MayHaveQueued());
}

TEST_F(SdlInputTest, EveryHandlingCountsAsOnePoll) {
    const int64_t before = DisplayPolls();
    input.HandlePending();
    input.HandlePending();
    input.WaitAndHandle(0);
    EXPECT_EQ(DisplayPolls() - before, 3);
}
