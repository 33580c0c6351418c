#pragma once
// A lost X server, said in the program's own words. Xlib ends the process
// when the connection to the server breaks (the server ended or was killed);
// first the program says so in one line, naming the display, and runs the
// hook a program set. Nothing else runs: every clean-up would talk to the
// server that is gone. Built without Xlib (platform/sdl/no_x11.cpp), the line
// is Xlib's own and the hook runs as Xlib's exit ends the process.

// From now on, for the display `name` (nullptr: the default one) that SDL's
// X11 driver has opened.
void WatchForLostDisplay(const char* name);

// Once the display is being closed: a loss from then on runs no hook.
void StopWatchingForLostDisplay();

// Runs between the line and the end with status 1; it must not use the display.
void RunBeforeDisplayLostEnd(void (*hook)());
