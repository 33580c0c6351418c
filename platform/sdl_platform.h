#pragma once
// The SDL2 window back end of the platform layer: an 800 x 600 window drawn
// through an SDL_Renderer, keyboard and mouse from its events, SDL's clock.

#include <memory>

#include "platform/platform.h"

std::unique_ptr<Platform> MakeSdlPlatform();
