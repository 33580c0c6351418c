#pragma once
// The SDL2 window back end of the platform layer.

#include <memory>

#include "platform/platform.h"

std::unique_ptr<Platform> MakeSdlPlatform();
