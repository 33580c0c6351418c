#include "physics/polyseg.h"

#include <cmath>
#include <limits>

#include "physics/verlet.h"
#include "physics/view_offset.h"
#include "platform/pass_state.h"
#include "platform/platform.h"

std::deque<Polyseg> PolysegList;

namespace {

// The collision needs a finite slope, so a vertical segment is tilted a
// little in x. Where the coordinate is so large that 0.05 is lost in its
// rounding, the smallest representable step takes its place.
float Tilt(float x) {
    const float tilted = static_cast<float>(double(x) + double(0.05f));
    if (tilted != x) return tilted;
    const float away = x < std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity() : 0.0f;
    return std::nextafter(x, away);
}

}  // namespace

Polyseg* Polyseg::Create(float x1, float y1, float x2, float y2, float friction) {
    Polyseg& s = PolysegList.emplace_back();
    if (x1 == x2) x2 = Tilt(x2);
    if (y1 >= y2) {
        s.X1 = x2;
        s.Y1 = y2;
        s.X2 = x1;
        s.Y2 = y1;
    } else {
        s.X1 = x1;
        s.Y1 = y1;
        s.X2 = x2;
        s.Y2 = y2;
    }
    s.Friction = friction;
    // The ends act as fixed point obstacles beyond the segment's x-extent.
    Verlet::Create(x1, y1, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f, 0.0f);
    Verlet::Create(x2, y2, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f, 0.0f);
    return &s;
}

void DrawPolysegs() {
    SetPassState<StateCall::Alpha, StateCall::Color, StateCall::Blend, StateCall::Scale, StateCall::Rotation>();
    const double ox = OffsetX;
    const double oy = OffsetY;
    for (const Polyseg& s : PolysegList) {
        DrawLine(static_cast<float>(double(s.X1) + ox), static_cast<float>(double(s.Y1) + oy),
                 static_cast<float>(double(s.X2) + ox), static_cast<float>(double(s.Y2) + oy), LineWithEndPixel);
    }
}

void ResetPolysegs() { PolysegList.clear(); }
