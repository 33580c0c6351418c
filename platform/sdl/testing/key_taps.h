#pragma once
// Key presses put on SDL's own event queue, where the window's events wait
// for the program: a benchmark or test drops boxes as a user does, through
// the program's queries and event handling, without an X client of its own.

#include <cstdint>
#include <string>

// A press and a release of `key` (our code: ASCII, letters upper case, the
// arrows, Home and End as platform.h names them). Starts SDL's event queue
// if nothing has. Returns false with SDL's reason when the queue refuses them.
bool PushKeyTap(int32_t key, std::string& why);

// The mouse moved to (x, y) of the window with the keyboard's focus, and a
// click of its left button there.
bool PushMouseClick(int32_t x, int32_t y, std::string& why);
