#pragma once
// Turns the window's SDL events into the input state the queries read.

#include "platform/sdl_input_state.h"

union SDL_Event;

class SdlInput {
public:
    // Every event comes through here, whoever took it off the queue. The
    // close box is ignored: only the program itself decides to end.
    void Handle(const SDL_Event& event);
    // Handles every event already queued, without waiting.
    void HandlePending();

    InputState& State() { return state_; }

private:
    InputState state_;
};
