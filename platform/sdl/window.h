#pragma once
// The SDL2 window back end of the platform layer: an 800 x 600 window drawn
// through an SDL_Renderer, keyboard and mouse from its events, SDL's clock.

#include <memory>
#include <string>

#include "platform/platform.h"

std::unique_ptr<Platform> MakeSdlPlatform();

// Called when the connection to the display breaks, after the one line that
// says so and before the process ends with status 1: the last chance to
// finish what must not be lost. It must not use the display.
void SetDisplayLostHook(void (*hook)());

// The name SDL gives the renderer of the window opened last ("opengl",
// "software", ...); empty before any window.
std::string WindowRendererName();
