#pragma once
// The grid-accelerated contact step. It visits, in registry order, every
// particle that could pass the box test and nothing else changes, so it
// gives the same bits as ResolveContactsLiteral. The particle pass keeps the
// grid current through the three calls below.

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
