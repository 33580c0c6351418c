#pragma once
// Key presses put on SDL's own event queue, where the window's events wait
// for the program: a benchmark or test drops boxes as a user does, through
// the program's queries and event handling, without an X client of its own.

#include <cstdint>
#include <string>

// A press and a release of `key` (our code: ASCII, letters upper case).
// Starts SDL's event queue if nothing has. Returns false with SDL's reason
// when the queue refuses them.
bool PushKeyTap(int32_t key, std::string& why);
