/*
 * Clears sprites before the constraints they ride, and constraints before their particles; StartUp
 * sets the picture and timer only afterwards.
 */
#include "app/world_reset.h"

#include "app/frame_loop.h"
#include "app/overlay.h"
#include "physics/constraint.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "render/physics_image.h"

void ResetWorld() {
    ResetPhysicsImages();
    ResetConstraints();
    ResetPolysegs();
    ResetVerlets();
    ResetOverlay();
    BoxImage = nullptr;
    FrameTimer = nullptr;
    BoxCounter = 2;
}
