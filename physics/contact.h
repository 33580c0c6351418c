#pragma once
// Particle contact within the particle pass, kept on its own so that
// faster variants can be checked bit for bit against this one.

struct Verlet;

// Pushes `p` out of every particle of another ID that it overlaps, visiting
// the whole registry in order (p itself, fixed particles and particles on
// either side of p in the pass). Each push moves p by the whole overlap and
// an active partner by the same amount the other way, at once, and exchanges
// friction. Two particles at exactly the same point are pushed apart along +x.
void ResolveContactsLiteral(Verlet& p);
