#pragma once
// Which SDL renderer draws the window. On a GPU, SDL's accelerated renderer.
// On a GPU emulated on the processor (Mesa's llvmpipe, as under Xvfb), SDL's
// own software renderer draws these frames several times faster (README,
// Performance: the emulation pays for the pictures' filtered, blended
// pixels); it draws into memory shared with the X server, which copies each
// frame into the window while the next one is made, or failing that hands
// its frames to the window through SDL. A renderer named in
// SDL_RENDER_DRIVER is SDL's to pick.

#include <memory>

#include "platform/sdl/x11/shared_frame.h"

struct SDL_Renderer;
struct SDL_Window;

// The renderer for `window`, or nullptr with SDL's reason in SDL_GetError().
// `frame` is set when the renderer draws into one rather than the window:
// its frames are presented through it.
SDL_Renderer* MakeWindowRenderer(SDL_Window* window, std::unique_ptr<SdlX11Frame>& frame);
