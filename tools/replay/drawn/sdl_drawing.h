#pragma once
// The replay's frames drawn by the SDL back end: into memory by SDL's
// software renderer, as the window draws under Xvfb, or in a window.

#include "tools/replay/frame_canvas.h"

const ReplayDrawing& SdlReplayDrawing();
