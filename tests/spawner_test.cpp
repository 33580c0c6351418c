/*
 * Checks how a press of space becomes a box: two random draws, four corner particles, six
 * constraints and one sprite, appended to global registries. The Spawner tests begin after
 * start-up, with six particles registered and BoxCounter at 2, so the first box takes particles 6
 * to 9 and ID 3. The SpawnBodyTest case calls SpawnBody directly on empty registries, so its
 * indices start at 0. Key hits and random values are queued before the step or frame that consumes
 * them.
 */
#include "app/spawner.h"

#include <gtest/gtest.h>

#include "physics/constraint.h"
#include "physics/verlet.h"
#include "render/physics_image.h"
#include "tests/app_fixture.h"

namespace {

// Serves both as the box's side and as the Siz of each corner particle. Positions are compared
// exactly, so expected corners must be float sums like the stored ones.
constexpr float kSide = 21.333334f;

size_t CallCount(const ScriptedPlatform& p, Call call) {
    size_t n = 0;
    for (const RecordedCall& c : p.Calls()) n += c.call == call ? 1 : 0;
    return n;
}

}  // namespace

using Spawner = StartedApp;
using SpawnBodyTest = AppTest;

TEST_F(Spawner, SpawnStepDrawsTheMassFirstAndTheXSecond) {
    platform.HitKey(0, KeySpace);
    platform.QueueRandom(7.25);
    platform.QueueRandom(250.3);
    RunSpawnStep();

    ASSERT_EQ(platform.Calls().size(), 3u);
    EXPECT_EQ(DescribeCall(platform.Calls()[1]), "RandomRange 1 20 -> 7.25");
    EXPECT_EQ(DescribeCall(platform.Calls()[2]), "RandomRange 0 600 -> 250.30000000000001");
    ASSERT_EQ(VerletList.size(), 10u);
    // The second draw is offset by 100: 250.3 gives a left edge at 350.3 and a right edge near
    // 371.63.
    const float x = static_cast<float>(100.0 + 250.3);
    const float y = -100.0f;
    const float corners[4][2] = {{x, y}, {x + kSide, y}, {x + kSide, y + kSide}, {x, y + kSide}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Verlet& p = VerletList[6 + i];
        EXPECT_EQ(p.X, corners[i][0]);
        EXPECT_EQ(p.Y, corners[i][1]);
        EXPECT_EQ(p.OX, p.X);  // at rest
        EXPECT_EQ(p.OY, p.Y);
        EXPECT_EQ(p.Siz, kSide);
        EXPECT_EQ(p.mass, 7.25f);
        EXPECT_EQ(p.ID, 3);
        EXPECT_EQ(p.active, 1);
        EXPECT_EQ(p.friccr, 0.0f);
    }
    EXPECT_EQ(BoxCounter, 3);
}

TEST_F(Spawner, OneSpaceHitAddsFourParticlesSixConstraintsAndOneSpriteInOrder) {
    platform.HitKey(0, KeySpace);
    platform.QueueRandom(5.0);
    platform.QueueRandom(0.0);
    RunFrames(1);

    EXPECT_EQ(VerletCount, 10);
    EXPECT_EQ(ConstraintCount, 6);
    ASSERT_EQ(VerletList.size(), 10u);
    ASSERT_EQ(ConstraintList.size(), 6u);
    ASSERT_EQ(PhysicsImageList.size(), 1u);
    // Corners run top left, top right, bottom right, bottom left, so the pair {0, 2} below is a
    // diagonal.
    Verlet* p[4] = {&VerletList[6], &VerletList[7], &VerletList[8], &VerletList[9]};
    // Top, diagonal, left, right, other diagonal, bottom.
    const int ends[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ConstraintList[i].v1, p[ends[i][0]]);
        EXPECT_EQ(ConstraintList[i].v2, p[ends[i][1]]);
    }
    const PhysicsImage& sprite = PhysicsImageList[0];
    // The sprite hangs on the second constraint, the diagonal from corner 0 to corner 2, so
    // creation order matters here.
    EXPECT_EQ(sprite.c, &ConstraintList[1]);
    EXPECT_EQ(sprite.image, BoxImage);
    EXPECT_EQ(sprite.r, 255);
    EXPECT_EQ(sprite.g, 255);
    EXPECT_EQ(sprite.b, 255);
    EXPECT_EQ(sprite.alph, 1.0f);
    EXPECT_EQ(sprite.sclx, 1.0f);
    EXPECT_EQ(sprite.scly, 1.0f);
    EXPECT_EQ(sprite.blend, BlendAlpha);
    // At x = 100 the diagonal's two differences are equal: exactly -135 degrees.
    EXPECT_EQ(sprite.rotationoffset, -135);
}

TEST_F(Spawner, SpacePressedTwiceBetweenFramesGivesOneBox) {
    platform.HitKey(0, KeySpace, 2);
    // The second frame proves that the extra press is not kept for later: one box means two draws
    // in total.
    RunFrames(2);
    EXPECT_EQ(PhysicsImageList.size(), 1u);
    EXPECT_EQ(VerletCount, 10);
    EXPECT_EQ(BoxCounter, 3);
    EXPECT_EQ(CallCount(platform, Call::RandomRange), 2u);
}

TEST_F(Spawner, NoSpaceNoBoxAndNoRandomDraws) {
    RunFrames(3);
    EXPECT_EQ(VerletCount, 6);
    EXPECT_EQ(ConstraintCount, 0);
    EXPECT_TRUE(PhysicsImageList.empty());
    EXPECT_EQ(CallCount(platform, Call::RandomRange), 0u);
}

TEST_F(Spawner, BoxesTakeTheIdsThreeFourFive) {
    for (int32_t frame = 0; frame < 3; ++frame) platform.HitKey(frame, KeySpace);
    RunFrames(3);
    EXPECT_EQ(BoxCounter, 5);
    ASSERT_EQ(VerletList.size(), 18u);
    for (size_t box = 0; box < 3; ++box)
        for (size_t corner = 0; corner < 4; ++corner)
            EXPECT_EQ(VerletList[6 + 4 * box + corner].ID, int32_t(3 + box)) << box << "/" << corner;
}

TEST_F(SpawnBodyTest, UsesItsArgumentsAndSharesTheLoadedPicture) {
    Image picture;
    BoxImage = &picture;
    SpawnBody(10.0f, 20.0f, 2.0f, 42);
    SpawnBody(700.0f, -100.0f, 19.5f, 43);
    ASSERT_EQ(VerletList.size(), 8u);
    EXPECT_EQ(VerletList[0].X, 10.0f);
    EXPECT_EQ(VerletList[2].Y, 20.0f + kSide);
    EXPECT_EQ(VerletList[5].X, 700.0f + kSide);
    EXPECT_EQ(VerletList[7].mass, 19.5f);
    EXPECT_EQ(VerletList[7].ID, 43);
    ASSERT_EQ(PhysicsImageList.size(), 2u);
    EXPECT_EQ(PhysicsImageList[0].image, &picture);
    EXPECT_EQ(PhysicsImageList[1].image, &picture);
    // Each box adds six constraints, so the second box's diagonal is at 6 + 1 = 7.
    EXPECT_EQ(PhysicsImageList[1].c, &ConstraintList[7]);
}
