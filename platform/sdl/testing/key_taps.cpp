#include "platform/sdl/testing/key_taps.h"

#include <SDL.h>

namespace {

// SDL names letter keys by their lower-case code.
SDL_Keycode SdlKeycodeFor(int32_t key) {
    if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
    return key;
}

bool Push(Uint32 type, int32_t key, std::string& why) {
    SDL_Event event{};
    event.type = type;
    event.key.timestamp = SDL_GetTicks();
    SDL_Window* focus = SDL_GetKeyboardFocus();
    event.key.windowID = focus != nullptr ? SDL_GetWindowID(focus) : 0;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.sym = SdlKeycodeFor(key);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    if (SDL_PushEvent(&event) <= 0) {
        why = std::string("cannot queue a key event: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

bool PushKeyTap(int32_t key, std::string& why) {
    // The queue exists once the window's platform has started; a tap queued
    // before that, or without a window, needs it made.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        why = std::string("cannot start SDL's event queue: ") + SDL_GetError();
        return false;
    }
    return Push(SDL_KEYDOWN, key, why) && Push(SDL_KEYUP, key, why);
}
