#pragma once
// The period of the program's frame timer at its 30 frames a second, 1000/30
// ms truncated as a tick schedule takes it (platform/tick_schedule.h checks
// the two agree). A scripted clock advances by it in each frame's wait, so a
// script or a recording replays at the pace the program runs.

#include <cstdint>

inline constexpr int32_t FrameStepMs = 33;
