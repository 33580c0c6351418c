#pragma once
// Particle contact within the particle pass: the literal step, which tests
// every particle against every other, and a grid-accelerated step that gives
// the same bits. The literal step stays as the reference the fast one is
// checked against.

#include <cstdint>

struct Verlet;

enum class ContactMode { Literal, Fast };

// The step the particle pass uses; chosen once per pass, never per pair.
extern ContactMode ContactStep;

// A contact step of a timing tool's own (bench/contact_baseline.h): while
// set, the particle pass calls it for every particle it steps, in place of
// ContactStep's. The programs never set it.
using ContactHook = void (*)(Verlet& p);
extern ContactHook ContactStepHook;

// Pushes `p` out of every particle of another ID that it overlaps, visiting
// the whole registry in order (p itself, fixed particles and particles on
// either side of p in the pass). Each push moves p by the whole overlap and
// an active partner by the same amount the other way, at once, and exchanges
// friction. Two particles at exactly the same point are pushed apart along +x.
void ResolveContactsLiteral(Verlet& p);
