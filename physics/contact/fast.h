#pragma once
// The grid-accelerated contact step. It visits, in registry order, every
// particle that could pass the box test and nothing else changes, so it
// gives the same bits as ResolveContactsLiteral. The particle pass keeps the
// grid current through the three calls below.
//
// How it finds a particle P's partners:
// - The step keeps its own copy of what the pair test reads
//   (physics/contact/copies.h), so that no pair test reads a particle's
//   56-byte record: for each four of slots, the four positions, IDs and
//   sizes in one cache line; friction and activity apart. A push writes the
//   copy and the record; after its own step a particle's copy takes its
//   record's position and friction again.
// - The slots follow registry order with gaps, so that each body of up to
//   four particles fills one four, 4g to 4g + 3 (physics/contact/slot_plan.h):
//   a box's four corners are one four.
// - A grid of cells twice as wide as CollisionReach (physics/contact/grid.h)
//   holds in each cell, in no order, every four with a slot filed there,
//   once, with the lanes filed there.
// - P's candidates are the fours in the cells P's box test can reach from
//   where P is. They sit in a set of one bit per four, with one byte per 64
//   fours marking the words in use (physics/contact/index_queue.h), and come
//   out in ascending order, which is registry order.
// - Each four is decided at once, in the vector unit the processor has
//   (physics/contact/four_test.h, physics/contact/lanes.h), so that every
//   lane turned away is one the pair test turns away. Where the widest pair
//   of the pass lies inside the box test's bound, as CollisionReach makes
//   it, that is the ID test and the squared distance in float against a
//   bound just above the widest pair's; elsewhere the pair test's own
//   operations up to its root. The pair test takes the lanes kept, in
//   order; after a push, the lanes left are decided again from registers.
// - The range of cells only grows through P's step, when a four's pushes
//   have carried P's reach past it: four float comparisons against bounds
//   found exactly, float by float, when the cells are planned. Then the
//   fours of the new cells above the current one join.
// - A partner is never visited twice in one step, so the partners pushed out
//   of their cells are refiled when P is done.
// Why it stays at about twice the search-free baseline
// (bench/contact_baseline.h), with the measurements: docs/performance.md.

#include <cstddef>
#include <cstdint>

struct Verlet;

// Files every particle where it is at the start of a pass, with cells sized
// for the current CollisionReach.
void BeginFastContactPass();

// The contact step of `p`, which is VerletList[index].
void ResolveContactsFast(Verlet& p, int32_t index);

// After VerletList[index] has finished its step.
void RefileAfterStep(int32_t index);

// The bytes the fast step keeps between passes: its grid with the copies
// and the slots, its queue and buffers.
size_t FastContactBytes();
