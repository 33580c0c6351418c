#include "platform/sdl/input.h"

#include <SDL.h>

#include "platform/platform.h"

namespace {

int64_t polls = 0;

// The keypad's plus and minus read as the main keyboard's.
int32_t KeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_RIGHT: return KeyRight;
        case SDLK_LEFT: return KeyLeft;
        case SDLK_HOME: return KeyHome;
        case SDLK_END: return KeyEnd;
        case SDLK_KP_PLUS: return '+';
        case SDLK_KP_MINUS: return '-';
        default: return InputState::KeyCodeFor(sym);
    }
}

}  // namespace

int64_t DisplayPolls() { return polls; }

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            state_.KeyPressed(KeyOf(event.key.keysym.sym), event.key.repeat != 0);
            break;
        case SDL_KEYUP:
            state_.KeyReleased(KeyOf(event.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
            state_.ButtonPressed(InputState::ButtonFor(event.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            state_.ButtonReleased(InputState::ButtonFor(event.button.button));
            break;
        case SDL_MOUSEMOTION:
            state_.MouseMoved(event.motion.x, event.motion.y);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state_.FocusLost();
            break;
        default:
            break;  // SDL_QUIT among them
    }
}

// The time is taken before the display is asked: an event that comes while
// it answers counts as not yet seen.
void SdlInput::Polled() {
    sincePoll_.Mark();
    ++polls;
}

void SdlInput::HandlePending() {
    Polled();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
}

void SdlInput::HandleQueued() {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) HandlePending();
}

void SdlInput::WaitAndHandle(uint32_t ms) {
    Polled();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0) Handle(event);
}
