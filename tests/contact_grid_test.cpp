// The contact grid's bounds at the edges of its cells, where a float more or
// less decides: every particle that can pass the box test lies in the cells
// Around gives, Inside holds exactly the positions whose cells stay in a
// range, a copy that moves is filed where it went, and the slots of the
// copies keep each body of up to four particles in one four.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "physics/contact/grid.h"
#include "physics/contact/pair.h"
#include "physics/contact/float_order.h"
#include "physics/contact/slot_plan.h"
#include "physics/verlet.h"
#include "tests/physics_fixture.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

// The reaches of a few disc sizes, the largest with its box taken twice over.
const int32_t kReaches[] = {1, 2, 43, 91, 1000, (1 << 24) + 1, 123456789};

class ContactGridTest : public PhysicsTest {
protected:
    // Positions on one axis where a cell of the grid begins, then the same
    // moved by the reach each way, and a float either side of each: where
    // the box test's region starts or ends at a cell edge.
    std::vector<float> EdgePositions(int32_t reach) const {
        std::vector<float> at = {0.0f, 400.0f, -700.0f, 600.0f, 1e30f, -1e30f, kMax, -kMax, kInf, -kInf};
        float x = -3000.0f;
        while (x < 3000.0f) {
            const int32_t cell = grid.CellOf(x, 0.0f).x0;
            x = LeastFloatWhere(x, 3000.0f, [&](float v) { return grid.CellOf(v, 0.0f).x0 > cell; });
            for (const double shift : {0.0, double(reach), -double(reach)}) at.push_back(static_cast<float>(x + shift));
        }
        const size_t n = at.size();
        for (size_t i = 0; i < n; ++i) {
            at.push_back(std::nextafter(at[i], kInf));
            at.push_back(std::nextafter(at[i], -kInf));
        }
        return at;
    }

    ContactGrid grid;
};

TEST_F(ContactGridTest, AroundHoldsEveryCellAParticleThatPassesTheBoxTestCanBeIn) {
    for (const int32_t reach : kReaches) {
        grid.Rebuild(reach);
        const float bound = BoxBound(reach);
        for (const float x : EdgePositions(reach)) {
            const auto passes = [&](float q) { return InBox(x - q, 0.0f, bound); };
            // The passing positions are one run of floats: from the least
            // that passes to the one before the least beyond it that fails.
            const float centre = std::isfinite(x) ? x : 0.0f;
            if (!passes(centre)) continue;
            const float first = LeastFloatWhere(-kInf, centre, passes);
            const float after = LeastFloatWhere(centre, kInf, [&](float q) { return !passes(q); });
            const float last = passes(after) ? after : std::nextafter(after, -kInf);
            const CellRange around = grid.Around(x, x);
            for (const float q : {first, last}) {
                const CellRange cell = grid.CellOf(q, q);
                EXPECT_TRUE(around.Holds(cell.x0, cell.y0)) << "reach " << reach << ", " << x << " and " << q;
            }
        }
    }
}

TEST_F(ContactGridTest, InsideHoldsExactlyThePositionsWhoseCellsStayInTheRange) {
    for (const int32_t reach : kReaches) {
        grid.Rebuild(reach);
        for (const float p : {0.0f, 123.4f, 799.0f, -650.0f, 5000.0f}) {
            const CellRange r = grid.Around(p, p);
            const KeepBox box = grid.Inside(r);
            const auto stays = [&](float x) {
                const CellRange a = grid.Around(x, x);
                return r.Holds(a.x0, a.y0) && r.Holds(a.x1, a.y1);
            };
            EXPECT_TRUE(box.Holds(p, p)) << "reach " << reach << " at " << p;
            // Each bound and the floats either side of it.
            for (const float edge : {box.x0, box.x1, box.y0, box.y1}) {
                for (const float x : {std::nextafter(edge, -kInf), edge, std::nextafter(edge, kInf)}) {
                    if (!std::isfinite(x)) continue;
                    EXPECT_EQ(box.Holds(x, x), stays(x)) << "reach " << reach << " at " << x;
                }
            }
        }
    }
}

// The particles filed in the cell of (x, y).
std::set<int32_t> FiledIn(const ContactGrid& grid, float x, float y) {
    std::set<int32_t> filed;
    grid.ForEachIn(grid.CellOf(x, y), [&](int32_t four, uint32_t lanes) {
        for (int k = 0; k < 4; ++k) {
            if ((lanes >> k & 1) != 0) filed.insert(4 * four + k);
        }
    });
    return filed;
}

TEST_F(ContactGridTest, ACopyThatMovesIsFiledWhereItWent) {
    for (int i = 0; i < 3; ++i) Particle(100.0f + i, 100.0f, 21.0f);
    grid.Rebuild(CollisionReach);
    EXPECT_EQ(FiledIn(grid, 100.0f, 100.0f), (std::set<int32_t>{0, 1, 2}));

    HotCopies hot = grid.Copies();
    const int32_t s = grid.SlotOf(1);
    hot.X(s) = 101.5f;
    EXPECT_FALSE(grid.OutsideItsCell(s));
    hot.X(s) = 700.0f;
    hot.Y(s) = -500.0f;
    ASSERT_TRUE(grid.OutsideItsCell(s));
    grid.Refile(s);
    EXPECT_EQ(FiledIn(grid, 100.0f, 100.0f), (std::set<int32_t>{grid.SlotOf(0), grid.SlotOf(2)}));
    EXPECT_EQ(FiledIn(grid, 700.0f, -500.0f), (std::set<int32_t>{s}));

    // After its own step the copy takes what the record says.
    Verlet& v = VerletList[1];
    v.X = 100.0f;
    v.Y = 100.5f;
    v.fricap = 0.25f;
    grid.TakeStep(s);
    EXPECT_EQ(hot.X(s), 100.0f);
    EXPECT_EQ(hot.Y(s), 100.5f);
    EXPECT_EQ(hot.fricap(s), 0.25f);
    EXPECT_EQ(FiledIn(grid, 100.0f, 100.0f), (std::set<int32_t>{grid.SlotOf(0), grid.SlotOf(1), grid.SlotOf(2)}));
    EXPECT_TRUE(FiledIn(grid, 700.0f, -500.0f).empty());
}

// What a cell hands out: (four, lanes) in the order given.
using Handed = std::vector<std::pair<int32_t, uint32_t>>;

TEST_F(ContactGridTest, ACellHoldsEachFourOnceAndGrowthTakesOnlyTheFoursAbove) {
    // Three bodies of four in one cell, and a loose particle elsewhere.
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < 4; ++k) Particle(100.0f + k, 100.0f + b, 5.0f, 1.0f, 10 + b);
    }
    Particle(700.0f, -500.0f, 5.0f, 1.0f, 20);
    grid.Rebuild(CollisionReach);
    ASSERT_EQ(grid.SlotOf(4), 4);
    const CellRange here = grid.CellOf(100.0f, 100.0f), there = grid.CellOf(700.0f, -500.0f);
    const auto handed = [&](const CellRange& r) {
        Handed out;
        grid.ForEachIn(r, [&](int32_t four, uint32_t lanes) { out.emplace_back(four, lanes); });
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(handed(here), (Handed{{0, 15}, {1, 15}, {2, 15}}));

    // Two of the middle body's corners move away, one of the first's, and
    // one of them comes back: refiles keep each four once, with its lanes.
    HotCopies hot = grid.Copies();
    for (const int32_t s : {5, 6, 1}) {
        hot.X(s) = 700.0f;
        hot.Y(s) = -500.0f;
        grid.Refile(s);
    }
    hot.X(6) = 100.0f;
    hot.Y(6) = 100.0f;
    grid.Refile(6);
    EXPECT_EQ(handed(here), (Handed{{0, 13}, {1, 13}, {2, 15}}));
    EXPECT_EQ(handed(there), (Handed{{0, 2}, {1, 2}, {3, 1}}));

    // Growing into the far cell from four 0 takes in fours 1 and 3 only.
    std::vector<int32_t> above;
    grid.ForEachNewAbove(there, here, 0, [&](bool yes, int32_t four) {
        if (yes) above.push_back(four);
    });
    std::sort(above.begin(), above.end());
    EXPECT_EQ(above, (std::vector<int32_t>{1, 3}));
    // A cell already in the range is not taken in again.
    above.clear();
    grid.ForEachNewAbove(there, there, 0, [&](bool yes, int32_t four) {
        if (yes) above.push_back(four);
    });
    EXPECT_TRUE(above.empty());
}

struct WithID {
    int32_t ID;
};

TEST(PlanSlots, KeepsEachBodyOfUpToFourInOneFourAndTheOrderAsItIs) {
    const struct {
        const char* name;
        std::vector<int32_t> ids;
        std::vector<int32_t> slots;
        int32_t count;
    } cases[] = {
        {"nothing", {}, {}, 0},
        {"the six segment ends, then boxes", {0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 4, 4, 4, 4},
         {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15}, 16},
        {"loose particles fill a four as they come", {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, 8},
        {"a body of three after one of two", {1, 1, 2, 2, 2, 3}, {0, 1, 4, 5, 6, 7}, 8},
        {"one that fits the rest of a four", {1, 2, 2, 2, 3, 3}, {0, 1, 2, 3, 4, 5}, 8},
        {"a run of more than four takes no gap", {1, 2, 2, 2, 2, 2, 3}, {0, 1, 2, 3, 4, 5, 6}, 8},
        {"the same ID apart makes two bodies", {1, 2, 2, 2, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7}, 8},
    };
    for (const auto& c : cases) {
        std::vector<WithID> list;
        for (const int32_t id : c.ids) list.push_back({id});
        std::vector<int32_t> slots = {99};
        EXPECT_EQ(PlanSlots(list, slots), c.count) << c.name;
        EXPECT_EQ(slots, c.slots) << c.name;
    }
}

}  // namespace
