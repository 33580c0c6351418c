#pragma once
// PLATFORM      SDL2: a desktop window on X11, Wayland or Windows, and a web
//               page's canvas (emscripten's SDL); tumble, tumble-record and
//               the replay's window.
// LIMITATIONS   One 800 x 600 window, never resized; its close box does not
//               end the program; pictures up to 8192 x 8192. On X11 without
//               the MIT-SHM extension (a remote server), or built without
//               Xlib, frames reach the window through SDL alone.
// DEPENDENCIES  SDL2; platform/png for the picture, platform/system for the
//               program's folder; platform/sdl/x11 (Xlib, Xext) with
//               TUMBLE_X11, else no_x11.cpp.
//
// The SDL2 window back end of the platform layer: an 800 x 600 window drawn
// through an SDL_Renderer, keyboard and mouse from its events, SDL's clock.

#include <memory>
#include <string>

#include "platform/platform.h"

std::unique_ptr<Platform> MakeSdlPlatform();

// The same window, with what a viewer of its own reads from it beside the
// program's queries.
class SdlWindow : public Platform {
public:
    // Presses of mouse button `button` since the last call, then none.
    virtual int32_t ButtonHits(int32_t button) = 0;
};
std::unique_ptr<SdlWindow> MakeSdlWindow();

// Called when the connection to the display breaks, after the one line that
// says so and before the process ends with status 1: the last chance to
// finish what must not be lost. It must not use the display.
void SetDisplayLostHook(void (*hook)());

// The name SDL gives the renderer of the window opened last ("opengl",
// "software", ...); empty before any window.
std::string WindowRendererName();
