/*
 * Feeds made-up key and mouse events into SDL's queue. Both entry points first make sure the queue
 * exists, then fill in events addressed to the focused window and push them in the order a real
 * device would. The first failure ends the sequence with its reason in why; events queued before
 * it stay queued.
 */
#include "platform/sdl/testing/key_taps.h"

#include <SDL.h>

#include "platform/platform.h"

namespace {

// SDL names letter keys by their lower-case code, and the keys without an
// ASCII code by its own.
SDL_Keycode SdlKeycodeFor(int32_t key) {
    // 'A' (65) becomes 97, SDL's code for that key; digits fall through to the default unchanged.
    if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
    switch (key) {
        case KeyRight: return SDLK_RIGHT;
        case KeyLeft: return SDLK_LEFT;
        case KeyHome: return SDLK_HOME;
        case KeyEnd: return SDLK_END;
        default: return key;
    }
}

Uint32 FocusedWindow() {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // With no focused window the ID is 0, so events can still be queued.
    return focus != nullptr ? SDL_GetWindowID(focus) : 0;
}

bool Queue(SDL_Event& event, std::string& why) {
    // SDL_PushEvent returns 0 when an event filter drops the event and a negative number on error;
    // both count as refused.
    if (SDL_PushEvent(&event) > 0) return true;
    why = std::string("cannot queue an event: ") + SDL_GetError();
    return false;
}

bool QueueStarted(std::string& why) {
    // The queue exists once the window's platform has started; an event
    // queued before that, or without a window, needs it made.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        why = std::string("cannot start SDL's event queue: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool Push(Uint32 type, int32_t key, std::string& why) {
    SDL_Event event{};
    event.type = type;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = FocusedWindow();
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.sym = SdlKeycodeFor(key);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    return Queue(event, why);
}

}  // namespace

bool PushKeyTap(int32_t key, std::string& why) {
    // The chain keeps the press ahead of the release, and skips the release if the press was
    // refused.
    return QueueStarted(why) && Push(SDL_KEYDOWN, key, why) && Push(SDL_KEYUP, key, why);
}

bool PushMouseClick(int32_t x, int32_t y, std::string& why) {
    if (!QueueStarted(why)) return false;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.timestamp = SDL_GetTicks();
    motion.motion.windowID = FocusedWindow();
    motion.motion.x = x;
    motion.motion.y = y;
    // The motion goes first, so a handler that tracks the pointer has it at (x, y) before the
    // press arrives.
    if (!Queue(motion, why)) return false;
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event button{};
        button.type = type;
        button.button.timestamp = SDL_GetTicks();
        button.button.windowID = motion.motion.windowID;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = x;
        button.button.y = y;
        if (!Queue(button, why)) return false;
    }
    return true;
}
