#pragma once
// A session played in a window at 30 frames a second, drawn by the window's
// renderer as the live program draws it, with a line at the top right that
// shows the frame and the speed. See ViewerControls for the keys.

#include <cstdio>

struct ReplayOptions;
struct SessionScript;

// Returns the exit status as RunReplay does.
int ReplayInWindow(const ReplayOptions& options, const SessionScript& script, std::FILE* err);
