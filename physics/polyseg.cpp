#include "physics/polyseg.h"

// Placeholder until the segments land.
std::deque<Polyseg> PolysegList;

Polyseg* Polyseg::Create(float x1, float y1, float x2, float y2, float friction) {
    Polyseg& s = PolysegList.emplace_back();
    s.X1 = x1;
    s.Y1 = y1;
    s.X2 = x2;
    s.Y2 = y2;
    s.Friction = friction;
    return &s;
}

void DrawPolysegs() {}

void ResetPolysegs() { PolysegList.clear(); }
