#pragma once
// Fixed line segments that particles rest and slide on.

#include <deque>

struct Polyseg {
    float X1 = 0.0f;  // the upper end (smaller y)
    float Y1 = 0.0f;
    float X2 = 0.0f;  // the lower end
    float Y2 = 0.0f;
    float Friction = 0.0f;

    // Stores the ends upper first and creates a fixed particle at each end.
    static Polyseg* Create(float x1, float y1, float x2, float y2, float friction);
};

extern std::deque<Polyseg> PolysegList;

// Draws every segment as a white line.
void DrawPolysegs();

void ResetPolysegs();
