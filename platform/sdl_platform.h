#pragma once
// The SDL2 window back end of the platform layer: an 800 x 600 window drawn
// through an SDL_Renderer, keyboard and mouse from its events, SDL's clock.

#include <memory>
#include <string>

#include "platform/platform.h"

std::unique_ptr<Platform> MakeSdlPlatform();

// The name SDL gives the renderer of the window opened last ("opengl",
// "software", ...); empty before any window.
std::string WindowRendererName();
