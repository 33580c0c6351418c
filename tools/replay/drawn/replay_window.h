#pragma once
// A session played in a window at 30 frames a second, drawn by the window's
// renderer as the live program draws it, with a line at the top right that
// shows the frame and the speed, and a bar under the scene to seek with.
// See ViewerControls for the keys.

#include <cstdio>

class SeekObserver;
struct ReplayOptions;
struct SessionScript;

// Returns the exit status as RunReplay does.
int ReplayInWindow(const ReplayOptions& options, const SessionScript& script, std::FILE* err);
// The same, with `observer` told of every seek.
int ReplayInWindow(const ReplayOptions& options, const SessionScript& script, std::FILE* err,
                   SeekObserver* observer);
