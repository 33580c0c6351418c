#pragma once
// Keeping a particle's disc out of the static segments.

#include <cstddef>
#include <cstdint>

struct Verlet;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Pushes `p` off every segment its disc overlaps within the segment's x-extent.
void CollidePolysegs(Verlet& p);

// The points where a line meets a circle: none, one or two, in order.
struct LinePoints {
    Point at[2];
    int32_t count = 0;

    size_t size() const { return static_cast<size_t>(count); }
    const Point& operator[](size_t i) const { return at[i]; }
};

// Where the infinite line through a and b meets the circle. A vertical line,
// or one whose slope or intersection does not fit in a float (a
// near-vertical line through a tiny x step), counts as meeting no point.
LinePoints IntersectLineCircle(Point a, Point b, Point centre, float radius);

// The centre moved to `radius` from the contact point, on the centre's side.
Point PushOutFromPoint(float px, float py, float cx, float cy, float radius);
