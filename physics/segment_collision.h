#pragma once
// Keeping a particle's disc out of the static segments.

#include <cstdint>
#include <vector>

struct Verlet;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Pushes `p` off every segment its disc overlaps within the segment's x-extent.
void CollidePolysegs(Verlet& p);

// Where the infinite line through a and b meets the circle: 0, 1 or 2 points.
std::vector<Point> IntersectLineCircle(Point a, Point b, Point centre, float radius);

// The same without allocating: writes the points to `out` and returns how many.
// A vertical line, or one whose slope or intersection does not fit in a float
// (a near-vertical line through a tiny x step), counts as meeting no point.
int32_t IntersectLineCircleInto(Point a, Point b, Point centre, float radius, Point (&out)[2]);

// The centre moved to `radius` from the contact point, on the centre's side.
Point PushOutFromPoint(float px, float py, float cx, float cy, float radius);
