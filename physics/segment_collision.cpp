#include "physics/segment_collision.h"

// Placeholder until the segment collision lands.
void CollidePolysegs(Verlet&) {}
std::vector<Point> IntersectLineCircle(Point, Point, Point, float) { return {}; }
Point PushOutFromPoint(float, float, float cx, float cy, float) { return {cx, cy}; }
