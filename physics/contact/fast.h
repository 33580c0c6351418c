#pragma once
// The grid-accelerated contact step. It visits, in registry order, every
// particle that could pass the box test and nothing else changes, so it
// gives the same bits as ResolveContactsLiteral. The particle pass keeps the
// grid current through the three calls below.
//
// How it finds a particle P's partners:
// - A grid of cells as wide as CollisionReach files every particle by its
//   slot (physics/contact/grid.h). Beside it the step keeps its own copy of
//   what the pair test reads (physics/contact/copies.h): positions in two
//   arrays, and ID, size and friction beside them, so that no pair test
//   reads a particle's 56-byte record. A push writes the copy and the
//   record; after its own step a particle's copy takes its record's
//   position and friction again.
// - The copies are laid out in registry order with gaps, so that each
//   body of up to four particles fills one four of slots, 4g to 4g + 3
//   (physics/contact/slot_plan.h): a box's four corners are one four.
// - P's candidates are the fours that have a particle in the cells P's box
//   test can reach from where P is. The fours sit in a set of one bit per
//   four, with one byte per 64 fours marking the words in use
//   (physics/contact/index_queue.h), and come out in ascending order, which
//   is registry order.
// - Each four is box-tested at once in SSE2, which every x86-64 processor
//   has (physics/contact/box_test4.h; elsewhere a loop of the scalar test), with the
//   verdicts of the float box test; again after each push; the rest of the
//   pair test takes the particles that pass, in order.
// - The range of cells only grows through P's step. Whether P's reach has
//   gone past it is four float comparisons against bounds found exactly,
//   float by float, when the cells are planned; then the fours of the new
//   cells above the current one join.
// - A partner is never visited twice in one step, so the partners pushed out
//   of their cells are refiled when P is done.
// Why it stays at 2 to 3 times the search-free baseline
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

// The bytes the fast step keeps between passes: its grid, queue and buffers.
size_t FastContactBytes();
