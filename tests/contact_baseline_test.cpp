// The pieces of the contact step that the differential test cannot single
// out: the queue that hands out candidates in registry order, the box test
// in float against the one through doubles, and the partner log behind the
// baseline benchmark.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "physics/contact.h"
#include "bench/contact_baseline.h"
#include "physics/contact/pair.h"
#include "physics/contact/index_queue.h"
#include "physics/narrow.h"
#include "physics/verlet.h"
#include "physics/world_snapshot.h"
#include "tests/physics_fixture.h"

namespace {

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<int32_t> Round(IndexQueue& q, const std::vector<int32_t>& in) {
    IndexQueue::Round r = q.Start();
    for (int32_t i : in) r.InsertIf(true, i);
    std::vector<int32_t> out;
    for (int32_t i = r.PopMin(); i != q.End(); i = r.PopMin()) out.push_back(i);
    return out;
}

TEST(IndexQueue, HandsOutAscendingOnceAcrossWordsAndTheirWords) {
    IndexQueue q;
    q.Reserve(10000);
    // Word edges (63, 64), the edge of a word of words (4095, 4096), the last index.
    EXPECT_EQ(Round(q, {9999, 4096, 64, 0, 4095, 63, 64, 5000, 0}),
              (std::vector<int32_t>{0, 63, 64, 4095, 4096, 5000, 9999}));
    // A round leaves the set empty: the next one sees only its own.
    EXPECT_EQ(Round(q, {7}), (std::vector<int32_t>{7}));
    EXPECT_EQ(Round(q, {}), (std::vector<int32_t>{}));
}

TEST(IndexQueue, TakesInIndicesAboveTheLastOneOutAndSkipsTheRefused) {
    IndexQueue q;
    q.Reserve(9000);
    IndexQueue::Round r = q.Start();
    r.InsertIf(true, 10);
    r.InsertIf(false, 5);
    r.InsertIf(true, 8000);
    std::vector<int32_t> out;
    for (int32_t i = r.PopMin(); i != q.End(); i = r.PopMin()) {
        out.push_back(i);
        // A widening during a step queues what lies above the current one.
        if (i == 10) {
            r.Reopen(i);
            r.InsertIf(true, 11);
            r.InsertIf(true, 4200);
            r.InsertIf(false, 4100);
        }
    }
    EXPECT_EQ(out, (std::vector<int32_t>{10, 11, 4200, 8000}));
}

TEST(IndexQueue, ReopenTakesBackWhatWasTakenOutAheadAndWhatComesInBetween) {
    IndexQueue q;
    q.Reserve(9000);
    IndexQueue::Round r = q.Start();
    for (int32_t i : {3, 5, 70, 200, 8000}) r.InsertIf(true, i);
    std::vector<int32_t> out = {r.PopMin()};
    // 3 is the current one; 5, 70 and 200 were taken out ahead of their turn.
    const int32_t ahead[] = {r.PopMin(), r.PopMin(), r.PopMin()};
    r.Reopen(3);
    for (int32_t i : ahead) r.InsertIf(true, i);
    r.InsertIf(true, 4);   // in the word being taken apart
    r.InsertIf(true, 69);  // in a word already passed
    r.InsertIf(false, 100);
    for (int32_t i = r.PopMin(); i != q.End(); i = r.PopMin()) out.push_back(i);
    EXPECT_EQ(out, (std::vector<int32_t>{3, 4, 5, 69, 70, 200, 8000}));
}

TEST(IndexQueue, GrowsWithTheRegistry) {
    IndexQueue q;
    q.Reserve(1);
    EXPECT_EQ(Round(q, {0}), (std::vector<int32_t>{0}));
    q.Reserve(70000);
    EXPECT_EQ(Round(q, {69999, 1}), (std::vector<int32_t>{1, 69999}));
}

// The box test as written: the offset through doubles, narrowed to a float,
// against the reach as a double.
bool BoxTestThroughDoubles(float a, float b, int32_t reach) {
    return std::fabs(double(Narrow(double(a) - double(b)))) < double(reach);
}

TEST(BoxTest, InFloatGivesTheVerdictOfTheTestThroughDoubles) {
    const int32_t reaches[] = {0, 1, 43, 1 << 24, (1 << 24) + 1, 123456789, INT32_MAX};
    std::vector<float> values = {0.0f, -0.0f, 1e-30f, std::numeric_limits<float>::denorm_min(), 0.5f, 42.999996f,
                                 43.0f, 43.000004f, -43.0f, 400.0f, 16777216.0f, 16777218.0f, 1073741824.0f,
                                 2147483648.0f, 123456792.0f, kMax, -kMax, kInf, -kInf, kNaN};
    for (float v : std::vector<float>(values)) values.push_back(std::nextafter(v, kInf));
    for (int32_t reach : reaches) {
        const float bound = BoxBound(reach);
        for (float a : values) {
            for (float b : values) {
                // The second axis passes, so the verdict is the first axis's.
                EXPECT_EQ(InBox(a - b, 0.0f, bound), BoxTestThroughDoubles(a, b, reach) && reach > 0)
                    << a << " - " << b << " against " << reach;
            }
        }
    }
}

TEST(BoxTest, BoundIsTheLeastFloatNotBelowTheReach) {
    EXPECT_EQ(BoxBound(0), 0.0f);
    EXPECT_EQ(BoxBound(43), 43.0f);
    EXPECT_EQ(BoxBound((1 << 24) + 1), 16777218.0f);
    EXPECT_EQ(BoxBound(INT32_MAX), 2147483648.0f);
}

class PartnerLog : public PhysicsTest {
protected:
    void TearDown() override {
        ContactStepHook = nullptr;
        ContactStep = ContactMode::Fast;
        PhysicsTest::TearDown();
    }
    // `passes` particle passes with the literal step, or with `hook` in its
    // place; logging ones start a new log, replaying ones read it from its
    // start.
    static void Passes(ContactHook hook, int passes) {
        ContactStep = ContactMode::Literal;
        ContactStepHook = hook;
        if (hook == ResolveContactsLogged) StartPartnerLog();
        if (hook == ResolveContactsFromLog) RewindPartnerLog();
        for (int i = 0; i < passes; ++i) UpdateVerlets();
    }
};

// Three particles in a row, two of one body: the middle one overlaps both
// neighbours, the outer ones only it.
void Row() {
    Verlet::Create(100.0f, 100.0f, 10.0f, 1.0f, 1, 1, 0.0f, 0.0f, 0.25f);
    Verlet::Create(115.0f, 100.0f, 10.0f, 1.0f, 2, 1, 0.0f, 0.0f, 0.0f);
    Verlet::Create(130.0f, 100.0f, 10.0f, 1.0f, 1, 1, 0.0f, 0.0f, 0.0f);
    Verlet::Create(500.0f, 100.0f, 10.0f, 1.0f, 3, 0, 0.0f, 0.0f, 0.0f);  // far off and fixed
}

TEST_F(PartnerLog, ReplayingTheLogGivesTheLiteralWorld) {
    Row();
    const WorldSnapshot start = SaveWorld();
    Passes(nullptr, 2);
    const WorldSnapshot literal = SaveWorld();

    RestoreWorld(start);
    Passes(ResolveContactsLogged, 2);
    const WorldSnapshot logged = SaveWorld();
    const int64_t partners = LoggedPartners();

    RestoreWorld(start);
    Passes(ResolveContactsFromLog, 2);
    EXPECT_TRUE(PartnerLogReplayed());
    const WorldSnapshot replayed = SaveWorld();

    ASSERT_EQ(literal.particles.size(), replayed.particles.size());
    for (size_t i = 0; i < literal.particles.size(); ++i) {
        for (const WorldSnapshot* w : {&logged, &replayed}) {
            const Verlet& a = literal.particles[i];
            const Verlet& b = w->particles[i];
            EXPECT_EQ(std::bit_cast<uint32_t>(a.X), std::bit_cast<uint32_t>(b.X)) << "particle " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(a.Y), std::bit_cast<uint32_t>(b.Y)) << "particle " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(a.fricap), std::bit_cast<uint32_t>(b.fricap)) << "particle " << i;
        }
    }
    // Replaying adds nothing to the log.
    EXPECT_EQ(LoggedPartners(), partners);
    EXPECT_GT(LoggedPushes(), 0);
}

TEST_F(PartnerLog, CountsEveryBoxPartnerButOnlyTouchesAsPushes) {
    Row();
    Passes(ResolveContactsLogged, 1);
    // The reach is 21. Particle 0's step: itself and particle 1, 15 away,
    // which it pushes 5 each way (0 to 95, 1 to 120); particle 2 is 30 away.
    // Particle 1's step: 0 is 25 away now; itself, and 2, 10 away, pushed
    // 10 each way (1 to 110, 2 to 140). Particle 2's step: only itself, 1 is
    // 30 away. The fixed particle is never near and takes no step.
    EXPECT_EQ(LoggedPartners(), 5);
    EXPECT_EQ(LoggedPushes(), 2);
}

TEST_F(PartnerLog, AReplayOfAnotherWorldIsReportedNotRunPastTheLog) {
    Row();
    Passes(ResolveContactsLogged, 1);
    // One more active particle: one more step than the log holds.
    Particle(300.0f, 300.0f);
    Passes(ResolveContactsFromLog, 1);
    EXPECT_FALSE(PartnerLogReplayed());
    RewindPartnerLog();
    EXPECT_FALSE(PartnerLogReplayed());
}

}  // namespace
