/*
 * Checks how sprites tied to a constraint are placed and turned when DrawPhysicsImages runs. Each
 * test builds particles and constraints in a fresh world, attaches pictures through
 * PhysicsImage::Create or SpawnBody, runs the pass and reads the platform's recorded calls. A
 * drawn sprite makes six calls, colour, alpha, blend, scale, rotation and image, and the pass ends
 * with five that restore the state. Tests that pick a call by its index rely on this order and on
 * nothing else having been recorded before the pass.
 */
#include "render/physics_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/spawner.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "physics/view_offset.h"
#include "tests/app_fixture.h"
#include "tests/described_calls.h"

namespace {

// The side of a spawned box, 64 / 3 as a float. The exact comparisons below need the same
// rounding.
constexpr float kSide = 21.333334f;

// The first point becomes the constraint's v1 and the second its v2. The order matters, as
// swapping them turns the direction by 180 degrees.
Constraint* Stick(float x1, float y1, float x2, float y2) {
    Verlet* a = Verlet::Create(x1, y1, 1.0f, 1.0f, 1, 1, 0.0f, 0.0f, 0.0f);
    Verlet* b = Verlet::Create(x2, y2, 1.0f, 1.0f, 1, 1, 0.0f, 0.0f, 0.0f);
    return Constraint::Create(a, b, 0.0f);
}

const std::vector<std::string> kRestore = {"SetRotation 0", "SetScale 1 1", "SetColor 255 255 255", "SetAlpha 1",
                                           "SetBlend 3"};

// Sets the global view offset for one test and puts it back to zero when the scope ends, even if
// an ASSERT returns early. It does not save earlier values.
struct OffsetGuard {
    OffsetGuard(int32_t x, int32_t y) {
        OffsetX = x;
        OffsetY = y;
    }
    ~OffsetGuard() {
        OffsetX = 0;
        OffsetY = 0;
    }
};

}  // namespace

using PhysicsImageTest = AppTest;

TEST_F(PhysicsImageTest, DirectionAngleIsMeasuredFromPlusYTowardsPlusX) {
    struct Case {
        float x1, y1, x2, y2;
        double degrees;
    };
    // The angle follows v1 minus v2, with y growing downwards. For the upright diagonal both
    // differences are -kSide, halfway between -90 and 180 on the negative side, hence -135.
    const Case cases[] = {
        {0, 10, 0, 0, 0.0},     // v1 below v2
        {10, 0, 0, 0, 90.0},    // v1 right of v2
        {0, -10, 0, 0, 180.0},  // v1 above v2
        {-10, 0, 0, 0, -90.0},  // v1 left of v2
        {5, 5, 5, 5, 0.0},      // both ends at one place
        {100, -100, 100 + kSide, -100 + kSide, -135.0},  // an upright box's diagonal
        {100 + kSide, -100, 100, -100 + kSide, 135.0},   // the same turned 90 degrees clockwise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        EXPECT_EQ(DirectionAngle(*Stick(c.x1, c.y1, c.x2, c.y2)), c.degrees);
    }
}

TEST_F(PhysicsImageTest, CreateRecordsTheAngleTruncatedTowardZeroOnlyForOffsetOne) {
    struct Case {
        double degrees;
        int32_t setoffset;
        int32_t rotationoffset;
    };
    // Truncation and rounding down part for negative angles: -45.7 gives -45, not -46. A setoffset
    // of 2 shows that the test is for exactly 1, not for any nonzero value.
    const Case cases[] = {{-45.7, 1, -45}, {45.7, 1, 45}, {-179.5, 1, -179}, {-45.7, 0, 0}, {-45.7, 2, 0}};
    Image picture;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.degrees << " setoffset " << k.setoffset);
        ResetWorld();
        platform.ClearCalls();
        const double rad = k.degrees * std::numbers::pi / 180.0;
        // With v2 at the origin, v1 goes 100 units away with sine for x and cosine for y, because
        // the angle is measured from +y.
        Constraint* c = Stick(static_cast<float>(100.0 * std::sin(rad)), static_cast<float>(100.0 * std::cos(rad)),
                              0.0f, 0.0f);
        const double a = DirectionAngle(*c);
        // Float coordinates make the angle slightly inexact, but 1e-4 is far too little to carry
        // any of these cases across a whole degree.
        ASSERT_NEAR(a, k.degrees, 1e-4);
        PhysicsImage* s = PhysicsImage::Create(c, &picture, 1, 2, 3, 0.25f, 2.0f, 3.0f, 1, k.setoffset);
        EXPECT_EQ(s->rotationoffset, k.rotationoffset);
        EXPECT_EQ(s->c, c);
        EXPECT_EQ(s->image, &picture);
        ASSERT_EQ(PhysicsImageList.size(), 1u);
        EXPECT_EQ(&PhysicsImageList.back(), s);
        // Drawn turned by the offset minus the angle now: 0.7 degrees for -45.7, -A without an offset.
        DrawPhysicsImages();
        const RecordedCall& turn = platform.Calls()[4];
        ASSERT_EQ(turn.call, Call::SetRotation);
        EXPECT_EQ(turn.args[0], double(static_cast<float>(double(k.rotationoffset) - a)));
    }
}

TEST_F(PhysicsImageTest, UprightBoxIsDrawnTurnedByZeroAtTheMiddleOfItsDiagonal) {
    Image picture;
    BoxImage = &picture;
    SpawnBody(100.0f, -100.0f, 1.0f, 3);
    DrawPhysicsImages();
    // The corners are added in double and the result is rounded to float once, giving about 110.67
    // and, below, -89.33.
    const float middleX = static_cast<float>((100.0 + double(100.0f + kSide)) / 2.0);
    const float middleY = static_cast<float>((-100.0 + double(-100.0f + kSide)) / 2.0);
    ASSERT_EQ(platform.Calls().size(), 11u);
    const RecordedCall& draw = platform.Calls()[5];
    EXPECT_EQ(DescribeCall(platform.Calls()[4]), "SetRotation 0");
    EXPECT_EQ(draw.call, Call::DrawImage);
    EXPECT_EQ(draw.image, &picture);
    EXPECT_EQ(draw.args[0], double(middleX));
    EXPECT_EQ(draw.args[1], double(middleY));
    EXPECT_EQ(draw.args[2], 0.0);
}

TEST_F(PhysicsImageTest, BoxWhoseDiagonalTurnedClockwiseIsDrawnTurnedByMinus270) {
    Image picture;
    BoxImage = &picture;
    SpawnBody(100.0f, -100.0f, 1.0f, 3);
    // The diagonal's ends swap corners: p1 to the top right, p3 to the bottom left.
    Verlet& p1 = VerletList[0];
    Verlet& p3 = VerletList[2];
    // Only the x values change, so v1 minus v2 becomes (kSide, -kSide) and the angle 135. The
    // offset recorded at spawning was -135, and -135 - 135 = -270; the pass does not fold this
    // into 90.
    p1.X = 100.0f + kSide;
    p3.X = 100.0f;
    DrawPhysicsImages();
    EXPECT_EQ(DescribeCall(platform.Calls()[4]), "SetRotation -270");
}

TEST_F(PhysicsImageTest, EachSpriteSetsItsWholeStateAndThePassRestoresItAfterwards) {
    Image first, second;
    PhysicsImage::Create(Stick(0, 0, 0, 10), &first, 10, 20, 30, 0.5f, 2.0f, 0.5f, 1, 0);
    PhysicsImage::Create(Stick(0, 10, 0, 0), &second, 40, 50, 60, 0.25f, 1.5f, 3.0f, 3, 0);
    // A leftover rotation shows that the first sprite does not inherit the state it finds.
    platform.SetRotation(33.0f);
    platform.ClearCalls();
    DrawPhysicsImages();
    // The first stick has v1 above v2, an angle of 180, and no offset, so it is turned by 0 - 180.
    // Both midpoints are (0, 5). The restoring calls come once after the last sprite, not between
    // sprites.
    std::vector<std::string> expected = {
        "SetColor 10 20 30", "SetAlpha 0.5",  "SetBlend 1", "SetScale 2 0.5", "SetRotation -180", "DrawImage 0 5 0",
        "SetColor 40 50 60", "SetAlpha 0.25", "SetBlend 3", "SetScale 1.5 3", "SetRotation 0",    "DrawImage 0 5 0",
    };
    expected.insert(expected.end(), kRestore.begin(), kRestore.end());
    EXPECT_EQ(Described(platform.Calls()), expected);
    EXPECT_EQ(platform.Calls()[5].image, &first);
    EXPECT_EQ(platform.Calls()[11].image, &second);
}

TEST_F(PhysicsImageTest, EmptyListOnlyRestoresTheState) {
    platform.SetRotation(12.0f);
    platform.SetScale(2.0f, 3.0f);
    platform.SetColor(1, 2, 3);
    platform.SetAlpha(0.5f);
    platform.SetBlend(1);
    platform.ClearCalls();
    DrawPhysicsImages();
    EXPECT_EQ(Described(platform.Calls()), kRestore);
    const DrawState& s = platform.State();
    EXPECT_EQ(s.rotation, 0.0f);
    EXPECT_EQ(s.scaleX, 1.0f);
    EXPECT_EQ(s.scaleY, 1.0f);
    EXPECT_EQ(s.r + s.g + s.b, 3 * 255);
    EXPECT_EQ(s.alpha, 1.0f);
    EXPECT_EQ(s.blend, BlendAlpha);
}

// 16777216 + 1 has no float; the midpoint is taken in double before the offset is added.
TEST_F(PhysicsImageTest, MidpointAndViewOffsetAreAddedInDoublePrecision) {
    OffsetGuard offset(5, -7);
    Image picture;
    PhysicsImage::Create(Stick(16777216.0f, 3.0f, 1.0f, 4.0f), &picture, 255, 255, 255, 1.0f, 1.0f, 1.0f, 3, 0);
    DrawPhysicsImages();
    const RecordedCall& draw = platform.Calls()[5];
    ASSERT_EQ(draw.call, Call::DrawImage);
    // The midpoint 8388608.5 plus 5 is 8388613.5, which rounds to the float 8388614. Rounding the
    // sum or the midpoint to float first would lose the half and end at 8388613.
    EXPECT_EQ(draw.args[0], double(static_cast<float>(8388613.5)));
    EXPECT_EQ(draw.args[1], -3.5);
}

TEST_F(PhysicsImageTest, SpriteWithoutAPictureIsSkipped) {
    // Without a picture not even the sprite's colour or scale is set.
    PhysicsImage::Create(Stick(0, 0, 0, 10), nullptr, 255, 255, 255, 1.0f, 1.0f, 1.0f, 3, 1);
    DrawPhysicsImages();
    EXPECT_EQ(Described(platform.Calls()), kRestore);
}
