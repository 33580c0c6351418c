/*
 * Checks that the digest of the simulation's global state depends on the values and order of its
 * records and not on their addresses, and that comparing two digests names the first part that
 * differs. The editing tests share one pattern: take a digest, make one change to an equal world,
 * and expect FirstDifference to return the changed part's name, where an empty string means equal.
 * The world lives in globals, so the fixture builds it anew before each test. The last two tests
 * take a digest to its one-line text and back.
 */
#include "session/world_digest.h"

#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/overlay.h"
#include "app/spawner.h"
#include "app/world_reset.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "platform/platform.h"
#include "render/physics_image.h"

namespace {

// Nothing is drawn or loaded into it. The tests only need its address, as an image pointer that is
// not null.
Image picture;

// Flips the lowest bit of a stored value, float or integer.
template <typename T>
void Flip(T& field) {
    // bit_cast compiles only when both sides have the same size, so T must be a 4-byte type. One
    // bit is the smallest change a field can have: 41 becomes 40, and a float moves to a
    // neighbouring value that a rounded comparison could miss.
    field = std::bit_cast<T>(std::bit_cast<uint32_t>(field) ^ 1u);
}

// Build and MoveElsewhere are static because they work on the globals alone; a test may call them
// again at any point to get an equal world.
class WorldDigestTest : public testing::Test {
protected:
    void SetUp() override { Build(); }

    // A small world as a session makes it: the scene's fixed particles, two
    // boxes, the globals a few frames leave.
    static void Build() {
        // The reset must come first: the indices used throughout the tests count from an empty
        // registry. Particles 0 to 5 are the fixed ones, 6 to 9 the first box and 10 to 13 the
        // second, 14 in all.
        ResetWorld();
        for (int i = 0; i < 6; ++i) Verlet::Create(100.0f * float(i), 500.0f, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f, 0.1f);
        BoxImage = &picture;
        BoxCounter = 3;
        SpawnBody(150.0f, -100.0f, 7.5f, BoxCounter);
        BoxCounter = 4;
        SpawnBody(420.0f, 200.0f, 13.25f, BoxCounter);
        // Index 8 lies in the first box, so this may only run after the box is spawned.
        NearestVerlet = &VerletList[8];
        NearestDist = 12.5f;
        LastFrameTime = 123456;
        SlowestFrame = 41;
        FastestFrame = 29;
    }

    // The same world, every record at another address.
    static void MoveElsewhere() {
        // These copies hold the old values, and their pointers still lead to the records in the
        // live lists. That is what lets each pointer be turned into an index below.
        const std::deque<Verlet> verlets = VerletList;
        const std::deque<Constraint> constraints = ConstraintList;
        const std::deque<PhysicsImage> sprites = PhysicsImageList;
        // Finds a record by address, not by value, since two records may hold equal values. A
        // pointer that is not in the list gives the list's size, which is no valid index, so each
        // reference in the world must point into its registry when MoveElsewhere is called.
        const auto indexIn = [](const auto& list, const auto* item) {
            for (size_t i = 0; i < list.size(); ++i)
                if (&list[i] == item) return i;
            return list.size();
        };
        // Taken before the swap, while NearestVerlet still points into VerletList.
        const size_t nearest = indexIn(VerletList, NearestVerlet);
        // Filled while the old records are still alive, so no new record can land on an old
        // address.
        std::deque<Verlet> newVerlets(verlets);
        std::deque<Constraint> newConstraints(constraints);
        std::deque<PhysicsImage> newSprites(sprites);
        for (size_t i = 0; i < constraints.size(); ++i) {
            newConstraints[i].v1 = &newVerlets[indexIn(VerletList, constraints[i].v1)];
            newConstraints[i].v2 = &newVerlets[indexIn(VerletList, constraints[i].v2)];
        }
        for (size_t i = 0; i < sprites.size(); ++i) newSprites[i].c = &newConstraints[indexIn(ConstraintList, sprites[i].c)];
        // Swapping deques moves no elements, so the pointers just set into newVerlets and
        // newConstraints stay good and now lead into the global lists. Assigning copies instead
        // would leave them pointing at the locals, which end with this function.
        VerletList.swap(newVerlets);
        ConstraintList.swap(newConstraints);
        PhysicsImageList.swap(newSprites);
        NearestVerlet = &VerletList[nearest];
    }
};

// Covers both ways to an equal world: building it again, and copying it with the pointers
// redirected. The text must agree too, and NearestVerlet shows up as the index 8, not as a
// pointer.
TEST_F(WorldDigestTest, EqualWorldsGiveEqualDigestsWhereverTheirRecordsLie) {
    const WorldDigest first = DigestWorld();
    Build();
    EXPECT_EQ(FirstDifference(first, DigestWorld()), "");
    MoveElsewhere();
    const WorldDigest moved = DigestWorld();
    EXPECT_EQ(FirstDifference(first, moved), "");
    EXPECT_EQ(FormatDigest(first), FormatDigest(moved));
    EXPECT_EQ(moved.NearestVerlet, 8);
    EXPECT_EQ(moved.VerletCount, 14);
}

using VerletEdit = std::function<void(Verlet&)>;

// Each of the 14 fields is changed in each particle in turn. The expected name gives the field but
// not the particle, so the particle's index goes into the failure message.
TEST_F(WorldDigestTest, AnyOneParticleFieldOfAnyParticleIsNamed) {
    const std::pair<const char*, VerletEdit> fields[] = {
        {"Verlet.X", [](Verlet& v) { Flip(v.X); }},
        {"Verlet.Y", [](Verlet& v) { Flip(v.Y); }},
        {"Verlet.OX", [](Verlet& v) { Flip(v.OX); }},
        {"Verlet.OY", [](Verlet& v) { Flip(v.OY); }},
        {"Verlet.VX", [](Verlet& v) { Flip(v.VX); }},
        {"Verlet.VY", [](Verlet& v) { Flip(v.VY); }},
        {"Verlet.Siz", [](Verlet& v) { Flip(v.Siz); }},
        {"Verlet.Collided", [](Verlet& v) { Flip(v.Collided); }},
        {"Verlet.ID", [](Verlet& v) { Flip(v.ID); }},
        {"Verlet.mass", [](Verlet& v) { Flip(v.mass); }},
        {"Verlet.active", [](Verlet& v) { Flip(v.active); }},
        {"Verlet.fricap", [](Verlet& v) { Flip(v.fricap); }},
        {"Verlet.friccr", [](Verlet& v) { Flip(v.friccr); }},
        {"Verlet.done", [](Verlet& v) { Flip(v.done); }},
    };
    const WorldDigest before = DigestWorld();
    for (size_t i = 0; i < VerletList.size(); ++i) {
        for (const auto& [name, edit] : fields) {
            // Undoes the previous edit, so exactly one field differs from the world behind
            // `before`.
            Build();
            edit(VerletList[i]);
            EXPECT_EQ(FirstDifference(before, DigestWorld()), name) << "particle " << i;
        }
    }
}

// Unlike particles, constraints and sprites are reported by registry only, whichever field
// changed. The v1 edit counts as a change because no box constraint starts at fixed particle 0,
// and the edit of c picks whichever of the first two constraints the sprite does not already use.
TEST_F(WorldDigestTest, AnyOneConstraintOrSpriteFieldIsNamed) {
    const std::pair<const char*, std::function<void(Constraint&)>> constraintEdits[] = {
        {"v1", [](Constraint& c) { c.v1 = &VerletList[0]; }},
        {"v2", [](Constraint& c) { c.v2 = nullptr; }},
        {"Length", [](Constraint& c) { Flip(c.Length); }},
        {"Elasticity", [](Constraint& c) { Flip(c.Elasticity); }},
    };
    const std::pair<const char*, std::function<void(PhysicsImage&)>> spriteEdits[] = {
        {"c", [](PhysicsImage& s) { s.c = &ConstraintList[0] == s.c ? &ConstraintList[1] : &ConstraintList[0]; }},
        {"rotationoffset", [](PhysicsImage& s) { Flip(s.rotationoffset); }},
        {"image", [](PhysicsImage& s) { s.image = nullptr; }},
        {"alph", [](PhysicsImage& s) { Flip(s.alph); }},
        {"r", [](PhysicsImage& s) { Flip(s.r); }},
        {"g", [](PhysicsImage& s) { Flip(s.g); }},
        {"b", [](PhysicsImage& s) { Flip(s.b); }},
        {"sclx", [](PhysicsImage& s) { Flip(s.sclx); }},
        {"scly", [](PhysicsImage& s) { Flip(s.scly); }},
        {"blend", [](PhysicsImage& s) { Flip(s.blend); }},
    };
    const WorldDigest before = DigestWorld();
    for (size_t i = 0; i < ConstraintList.size(); ++i) {
        for (const auto& [field, edit] : constraintEdits) {
            Build();
            edit(ConstraintList[i]);
            EXPECT_EQ(FirstDifference(before, DigestWorld()), "ConstraintList") << "constraint " << i << " " << field;
        }
    }
    for (size_t i = 0; i < PhysicsImageList.size(); ++i) {
        for (const auto& [field, edit] : spriteEdits) {
            Build();
            edit(PhysicsImageList[i]);
            EXPECT_EQ(FirstDifference(before, DigestWorld()), "PhysicsImageList") << "sprite " << i << " " << field;
        }
    }
}

// NearestVerlet has two cases, another particle (8 to 9) and none at all. Flipping VerletCount or
// ConstraintCount changes the counter while the list keeps its length, so the counters must be
// digested for themselves.
TEST_F(WorldDigestTest, EachGlobalIsNamed) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"CollisionReach", [] { Flip(CollisionReach); }},
        {"NearestVerlet", [] { NearestVerlet = &VerletList[9]; }},
        {"NearestVerlet", [] { NearestVerlet = nullptr; }},
        {"NearestDist", [] { Flip(NearestDist); }},
        {"VerletCount", [] { Flip(VerletCount); }},
        {"ConstraintCount", [] { Flip(ConstraintCount); }},
        {"BoxCounter", [] { Flip(BoxCounter); }},
        {"LastFrameTime", [] { Flip(LastFrameTime); }},
        {"SlowestFrame", [] { Flip(SlowestFrame); }},
        {"FastestFrame", [] { Flip(FastestFrame); }},
        // The globals come first, whatever else differs too.
        {"BoxCounter", [] {
             Flip(BoxCounter);
             Flip(VerletList[0].X);
         }},
    };
    const WorldDigest before = DigestWorld();
    for (const auto& [name, edit] : cases) {
        Build();
        edit();
        EXPECT_EQ(FirstDifference(before, DigestWorld()), name);
    }
}

// Swapping two X values keeps the same set of numbers, so a plain sum over the particles would
// miss it. The added particle is reported as Verlet.X, the first particle field, because
// VerletCount was left untouched.
TEST_F(WorldDigestTest, OrderAndLengthOfARegistryCount) {
    struct Case {
        const char* name;
        std::function<void()> edit;
        const char* named;
    };
    const Case cases[] = {
        {"two particles' X swapped", [] { std::swap(VerletList[6].X, VerletList[7].X); }, "Verlet.X"},
        {"a particle added without its counter", [] { VerletList.emplace_back(); }, "Verlet.X"},
        {"a constraint gone, its counter kept", [] { ConstraintList.pop_back(); }, "ConstraintList"},
        {"a sprite gone", [] { PhysicsImageList.pop_back(); }, "PhysicsImageList"},
    };
    const WorldDigest before = DigestWorld();
    for (const Case& c : cases) {
        Build();
        c.edit();
        EXPECT_EQ(FirstDifference(before, DigestWorld()), c.named) << c.name;
    }
}

// Hundreds of records lie in many separate blocks; a reference far from the
// previous one is looked up in all of them.
TEST_F(WorldDigestTest, FarReferencesInALargeWorldAreIndexedToo) {
    // Adds 800 particles to the 14 of the small world, so indices such as 777 and 790 exist.
    for (int i = 0; i < 200; ++i) SpawnBody(20.0f + 3.0f * float(i), 100.0f, 2.0f, 10 + i);
    // The two constraints each join particles about 700 or more places apart. Their order matters
    // below: this one ends up second to last in ConstraintList, the next one last.
    Constraint* far = Constraint::Create(&VerletList[3], &VerletList[700], 50.0f);
    Constraint::Create(&VerletList[790], &VerletList[1], 50.0f);
    PhysicsImage::Create(&ConstraintList[5], &picture, 1, 2, 3, 1.0f, 1.0f, 1.0f, BlendAlpha, 0);
    PhysicsImage::Create(far, &picture, 1, 2, 3, 1.0f, 1.0f, 1.0f, BlendAlpha, 0);
    NearestVerlet = &VerletList[777];
    const WorldDigest before = DigestWorld();
    EXPECT_EQ(before.NearestVerlet, 777);
    MoveElsewhere();
    EXPECT_EQ(FirstDifference(before, DigestWorld()), "");
    // Each edit moves one far reference to its direct neighbour, 700 to 701, 790 to 789, or the
    // second to last constraint to the last, so an index that is off by one is caught.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"ConstraintList", [] { ConstraintList[ConstraintList.size() - 2].v2 = &VerletList[701]; }},
        {"ConstraintList", [] { ConstraintList.back().v1 = &VerletList[789]; }},
        {"PhysicsImageList", [] { PhysicsImageList.back().c = &ConstraintList[ConstraintList.size() - 1]; }},
    };
    for (const auto& [name, edit] : edits) {
        const std::deque<Constraint> constraints = ConstraintList;
        const std::deque<PhysicsImage> sprites = PhysicsImageList;
        edit();
        EXPECT_EQ(FirstDifference(before, DigestWorld()), name);
        // Written back record by record, so that every constraint keeps its address and the
        // sprites' pointers to them still hold. Calling Build here would lose the large world.
        for (size_t i = 0; i < constraints.size(); ++i) ConstraintList[i] = constraints[i];
        for (size_t i = 0; i < sprites.size(); ++i) PhysicsImageList[i] = sprites[i];
        EXPECT_EQ(FirstDifference(before, DigestWorld()), "") << "put back";
    }
}

// A pointer to a particle that is not in VerletList must digest just like a null one; for
// NearestVerlet both read as -1.
TEST_F(WorldDigestTest, AReferenceOutsideTheRegistryCountsAsNone) {
    Verlet stranger;
    ConstraintList[2].v1 = &stranger;
    const WorldDigest outside = DigestWorld();
    ConstraintList[2].v1 = nullptr;
    EXPECT_EQ(FirstDifference(outside, DigestWorld()), "");
    NearestVerlet = &stranger;
    EXPECT_EQ(DigestWorld().NearestVerlet, -1);
}

TEST_F(WorldDigestTest, TextReadsBackToTheSameBits) {
    WorldDigest extremes;
    extremes.CollisionReach = std::numeric_limits<int32_t>::max();
    extremes.NearestVerlet = -1;
    extremes.VerletCount = std::numeric_limits<int32_t>::min();
    extremes.verlets.fill(0xFFFFFFFFu);
    // The leading zeros must survive, since a hash is read back only as exactly 8 hex digits.
    extremes.sprites = 0x0000ABCDu;
    const float floats[] = {-0.0f,
                            10000.0f,
                            0.1f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0xFFC00001u)};  // a NaN with a payload
    // The current world, a default digest, and below one digest of extremes for each float.
    std::vector<WorldDigest> digests = {DigestWorld(), WorldDigest{}};
    for (float f : floats) {
        extremes.NearestDist = f;
        digests.push_back(extremes);
    }
    for (const WorldDigest& d : digests) {
        const std::string text = FormatDigest(d);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        WorldDigest back;
        std::string why;
        ASSERT_TRUE(ParseDigest(text, back, why)) << text << ": " << why;
        EXPECT_EQ(FirstDifference(d, back), "") << text;
        // Compared as bits because == would take -0.0f for 0.0f and would find a NaN unequal to
        // itself.
        EXPECT_EQ(std::bit_cast<uint32_t>(back.NearestDist), std::bit_cast<uint32_t>(d.NearestDist)) << text;
        EXPECT_EQ(FormatDigest(back), text);
    }
    // Pins the layout: 9 globals, with -1 for no nearest particle, then 16 hashes, one for each of
    // the 14 particle fields, one for the constraints and one for the sprites.
    EXPECT_EQ(FormatDigest(WorldDigest{}),
              "0 -1 0 0 0 0 0 0 0 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
              "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000");
}

// The text must hold 25 values, each in the form its place asks for. The reasons are compared word
// for word, so a change of wording in ParseDigest has to be made here too.
TEST_F(WorldDigestTest, MalformedTextIsRefusedNamingTheValue) {
    const std::string good = FormatDigest(DigestWorld());
    WorldDigest parsed;
    std::string why;
    ASSERT_TRUE(ParseDigest("\t" + good + "  ", parsed, why)) << "spaces and tabs around values: " << why;
    // `good` with its value number `at` replaced.
    const auto with = [&](size_t at, const std::string& value) {
        // Splits at single spaces, which is how FormatDigest separates values, and joins them
        // again the same way. `at` must be below 25.
        std::vector<std::string> values;
        size_t from = 0;
        for (size_t to; (to = good.find(' ', from)) != std::string::npos; from = to + 1) values.push_back(good.substr(from, to - from));
        values.push_back(good.substr(from));
        values[at] = value;
        std::string out;
        for (const std::string& v : values) out += (out.empty() ? "" : " ") + v;
        return out;
    };
    // Several cases sit just past a limit: 2147483648 is one above the largest 32-bit integer,
    // -2147483649 one below the smallest, and 1e39 exceeds the largest float, about 3.4e38.
    // '0x123456' has the right length for a hash, but x is no hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"", "digest has 0 values, not 25"},
        {good.substr(0, good.rfind(' ')), "digest has 24 values, not 25"},
        {good + " 00000000", "digest has 26 values, not 25"},
        {with(0, "abc"), "digest value CollisionReach 'abc' is not a 32-bit integer"},
        {with(0, "+5"), "digest value CollisionReach '+5' is not a 32-bit integer"},
        {with(1, "-"), "digest value NearestVerlet '-' is not a 32-bit integer"},
        {with(3, "2147483648"), "digest value VerletCount '2147483648' is not a 32-bit integer"},
        {with(4, "-2147483649"), "digest value ConstraintCount '-2147483649' is not a 32-bit integer"},
        {with(5, "1.5"), "digest value BoxCounter '1.5' is not a 32-bit integer"},
        {with(8, "12345678901"), "digest value FastestFrame '12345678901' is not a 32-bit integer"},
        {with(2, "1e39"), "digest value NearestDist '1e39' is not a finite float or 0x and 8 hex digits"},
        {with(2, "nan"), "digest value NearestDist 'nan' is not a finite float or 0x and 8 hex digits"},
        {with(2, "inf"), "digest value NearestDist 'inf' is not a finite float or 0x and 8 hex digits"},
        {with(2, "1.5.5"), "digest value NearestDist '1.5.5' is not a finite float or 0x and 8 hex digits"},
        {with(2, ".5"), "digest value NearestDist '.5' is not a finite float or 0x and 8 hex digits"},
        {with(2, "0x7fc0000"), "digest value NearestDist '0x7fc0000' is not a finite float or 0x and 8 hex digits"},
        {with(2, "0x1p3"), "digest value NearestDist '0x1p3' is not a finite float or 0x and 8 hex digits"},
        {with(9, "1234567"), "digest value Verlet.X '1234567' is not 8 hex digits"},
        {with(22, "123456789"), "digest value Verlet.done '123456789' is not 8 hex digits"},
        {with(23, "0x123456"), "digest value ConstraintList '0x123456' is not 8 hex digits"},
        {with(24, "1234567g"), "digest value PhysicsImageList '1234567g' is not 8 hex digits"},
        {with(6, "5,"), "digest value LastFrameTime '5,' is not a 32-bit integer"},
    };
    for (const auto& [text, reason] : cases) {
        // Starts from the digest of the good text, so a refusal that cleared it or stored a wrong
        // value would show.
        WorldDigest out = parsed;
        why.clear();
        EXPECT_FALSE(ParseDigest(text, out, why)) << text;
        EXPECT_EQ(why, reason) << text;
        EXPECT_EQ(FirstDifference(out, parsed), "") << "a refused text leaves the digest as it was";
    }
}

}  // namespace
