/*
 * Exercises a platform that answers input, clock and random queries from a script and records the
 * draw calls made on it. Tests schedule events for a frame, or for a numbered read within one, and
 * then query as a program would. Flip moves on to the next frame and a timer's Wait moves the
 * clock, each without the other. Each test builds its own platform, so nothing carries over.
 */
#include "platform/scripted/scripted_platform.h"

#include <gtest/gtest.h>

TEST(ScriptedPlatform, KeyHitsCountSinceTheLastQueryAndThenZero) {
    ScriptedPlatform p;
    p.HitKey(0, KeySpace, 2);
    p.HitKey(1, KeySpace);
    EXPECT_EQ(p.KeyHits(KeySpace), 2);
    EXPECT_EQ(p.KeyHits(KeySpace), 0);
    EXPECT_EQ(p.KeyHits(KeyA), 0);
    // Two flips pass through frame 1 without asking about the key, so its hit is first asked for
    // in frame 2.
    p.Flip(0);
    p.Flip(0);
    EXPECT_EQ(p.KeyHits(KeySpace), 1);  // frame 1's hit stays pending until asked
}

// A hold lasts until a release is scheduled. The mouse has none, so it is still down in frame 2,
// while the key goes up there.
TEST(ScriptedPlatform, HeldKeysAndMouseLastFromTheirFrameOn) {
    ScriptedPlatform p;
    p.HoldKey(1, KeyEscape);
    p.MoveMouse(1, 40, 50);
    p.PressMouse(1);
    p.ReleaseKey(2, KeyEscape);
    EXPECT_EQ(p.KeyIsDown(KeyEscape), 0);
    p.Flip(0);
    EXPECT_EQ(p.KeyIsDown(KeyEscape), 1);
    EXPECT_EQ(p.MouseIsDown(MouseLeft), 1);
    EXPECT_EQ(p.MouseIsDown(2), 0);
    EXPECT_EQ(p.MouseX(), 40);
    EXPECT_EQ(p.MouseY(), 50);
    p.Flip(0);
    EXPECT_EQ(p.KeyIsDown(KeyEscape), 0);
    EXPECT_EQ(p.MouseIsDown(MouseLeft), 1);
}

TEST(ScriptedPlatform, ClockAdvancesOnlyInTheTimerWait) {
    ScriptedPlatform p;
    p.SetStartClock(1000);
    // Wait numbers count from 0, so this sets the clock for the second wait.
    p.SetClock(1, 1100);
    Timer* t = p.CreateTimer(30.0);
    EXPECT_EQ(p.Millis(), 1000);
    t->Wait();
    EXPECT_EQ(p.Millis(), 1033);
    t->Wait();
    EXPECT_EQ(p.Millis(), 1100);
    t->Wait();
    // Three steps of 33 ms from 1000 give 1099, a millisecond less than the reading set for the
    // wait before.
    EXPECT_EQ(p.Millis(), 1099);  // the default step counts from the start
}

TEST(ScriptedPlatform, QueuedRandomValuesComeBeforeTheGenerator) {
    ScriptedPlatform p;
    p.ForceSeed(7);
    // The forced seed wins: `q`, seeded with 7, draws the same value. The queued 4.5 also uses up
    // no draw, or q's first value wouldn't match p's next one.
    p.SeedRandom(123);
    p.QueueRandom(4.5);
    EXPECT_EQ(p.RandomRange(1, 20), 4.5);
    const double drawn = p.RandomRange(1, 20);
    EXPECT_GE(drawn, 1.0);
    EXPECT_LT(drawn, 20.0);
    ScriptedPlatform q;
    q.SeedRandom(7);
    EXPECT_EQ(q.RandomRange(1, 20), drawn);
}

TEST(ScriptedPlatform, RecordsCallsWithTheStateInForce) {
    ScriptedPlatform p;
    p.SetAlpha(0.5f);
    p.SetColor(0, 0, 255);
    p.DrawRect(0, 500, 800, 480);
    p.Flip(0);
    p.DrawText("FPS: 30", 1, 1);
    // State changes and Flip are recorded along with the drawing, which puts the rectangle at
    // index 2. Flip still belongs to the frame it ends, so frame 1 holds the text alone.
    ASSERT_EQ(p.Calls().size(), 5u);
    const RecordedCall& rect = p.Calls()[2];
    EXPECT_EQ(rect.call, Call::DrawRect);
    EXPECT_EQ(rect.state.alpha, 0.5f);
    EXPECT_EQ(rect.state.b, 255);
    EXPECT_EQ(rect.state.blend, BlendSolid);
    EXPECT_EQ(DescribeCall(rect), "DrawRect 0 500 800 480");
    EXPECT_EQ(p.CallsInFrame(1).size(), 1u);
    EXPECT_EQ(DescribeCall(p.Calls()[4]), "DrawText \"FPS: 30\" 1 1");
}

TEST(ScriptedPlatform, ReadsCountWithinAFrameAndAReadPointTakesEffectJustBeforeIt) {
    ScriptedPlatform p;
    p.MoveMouse(0, 1, 1);
    p.MoveMouse({0, 2}, 5, 6);  // before the third read of frame 0
    // Falls due before read 1, which asks about another key; the hit waits and is counted at read
    // 3.
    p.HitKey({1, 1}, KeyA);
    p.HoldKey({1, 2}, KeyEscape);
    EXPECT_EQ(p.NextRead().read, 0);
    EXPECT_EQ(p.MouseX(), 1);   // read 0
    EXPECT_EQ(p.MouseY(), 1);   // read 1
    EXPECT_EQ(p.MouseX(), 5);   // read 2
    EXPECT_EQ(p.Millis(), 0);   // read 3: the clock counts as a read
    EXPECT_EQ(p.NextRead().read, 4);
    p.Flip(0);
    EXPECT_EQ(p.NextRead().read, 0);
    EXPECT_EQ(p.KeyHits(KeyA), 0);  // read 0: the hit comes at read 1
    EXPECT_EQ(p.KeyIsDown(KeyEscape), 0);
    EXPECT_EQ(p.KeyIsDown(KeyEscape), 1);
    EXPECT_EQ(p.KeyHits(KeyA), 1);
    // Four reads of frame 1 are already done, so its read 0 lies behind.
    p.HitKey({1, 0}, KeySpace);  // a point already passed is never taken in
    EXPECT_EQ(p.KeyHits(KeySpace), 0);
}

TEST(ScriptedPlatform, AClockReadingHoldsFromItsReadAndLaterWaitsAddTheStep) {
    ScriptedPlatform p;
    p.SetStartClock(100);
    p.SetClockStep(10);
    p.SetClockReading({0, 1}, 500);
    p.SetClockReading({1, 0}, -7);
    // A reading replaces the clock, and waits count on from it: 500 + 10 = 510, not 100 + 10.
    // After the flip, -7 and two waits give 13.
    Timer* t = p.CreateTimer(30.0);
    EXPECT_EQ(p.Millis(), 100);
    EXPECT_EQ(p.Millis(), 500);
    t->Wait();
    EXPECT_EQ(p.Millis(), 510);
    p.Flip(0);
    EXPECT_EQ(p.Millis(), -7);
    t->Wait();
    t->Wait();
    EXPECT_EQ(p.Millis(), 13);
}
