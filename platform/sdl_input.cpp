/*
 * Sorts SDL events by type and passes each kind to the shared input state, translating SDL's key
 * symbols and button numbers to the state's own codes first.
 */
#include "platform/sdl_input.h"

#include <SDL.h>

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            // Held keys send repeated key-down events; the flag lets the state tell them from a
            // first press.
            state_.KeyPressed(InputState::KeyCodeFor(event.key.keysym.sym), event.key.repeat != 0);
            break;
        case SDL_KEYUP:
            state_.KeyReleased(InputState::KeyCodeFor(event.key.keysym.sym));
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
            // Releases made while another window has the focus don't arrive here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state_.FocusLost();
            break;
        default:
            break;  // SDL_QUIT among them
    }
}

void SdlInput::HandlePending() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
}
