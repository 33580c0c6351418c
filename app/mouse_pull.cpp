/*
 * Pulls the nearest particle by shifting OX and OY away from the mouse, leaving X and Y alone;
 * RunFramePhysics resets NearestDist only afterwards, as the pull divides by it.
 */
#include "app/mouse_pull.h"

#include "physics/narrow.h"
#include "physics/verlet.h"
#include "platform/platform.h"

void RunDragStep() {
    if (MouseIsDown(MouseLeft) == 0 || NearestVerlet == nullptr || !(NearestDist > 5.0f)) return;
    const double mx = static_cast<float>(MouseX());
    const double my = static_cast<float>(MouseY());
    Verlet& v = *NearestVerlet;
    // Dividing by the recorded distance makes the pull about 1 pixel per step.
    v.OX = Narrow(double(v.OX) - (mx - double(v.X)) / double(NearestDist));
    // With the mouse 30 right and 40 below at distance 50, OX drops by 0.6 and OY by 0.8.
    v.OY = Narrow(double(v.OY) - (my - double(v.Y)) / double(NearestDist));
}

void DrawPickLine() {
    const float mx = static_cast<float>(MouseX());
    const float my = static_cast<float>(MouseY());
    if (NearestVerlet == nullptr) return;
    DrawLine(mx, my, NearestVerlet->X, NearestVerlet->Y, LineWithEndPixel);
}
