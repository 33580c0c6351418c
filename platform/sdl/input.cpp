#include "platform/sdl/input.h"

#include <SDL.h>

#include <algorithm>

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

#if defined(__EMSCRIPTEN__)
// A finger's place in the window's pixels: SDL gives it as a fraction of
// the window, which the page may show at any size.
bool FingerAt(const SDL_TouchFingerEvent& finger, int32_t& x, int32_t& y) {
    SDL_Window* window = SDL_GetWindowFromID(finger.windowID);
    if (window == nullptr) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return false;
    x = std::clamp(static_cast<int32_t>(finger.x * static_cast<float>(w)), 0, w - 1);
    y = std::clamp(static_cast<int32_t>(finger.y * static_cast<float>(h)), 0, h - 1);
    return true;
}
#endif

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
#if defined(__EMSCRIPTEN__)
        // A page on a phone or a tablet has no mouse: a finger is its left
        // button (SDL's own mouse made of touches is turned off).
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: {
            int32_t x = 0, y = 0;
            if (!FingerAt(event.tfinger, x, y)) break;
            if (event.type == SDL_FINGERDOWN) state_.FingerDown(event.tfinger.fingerId, x, y);
            else state_.FingerMoved(event.tfinger.fingerId, x, y);
            break;
        }
        case SDL_FINGERUP:
            state_.FingerUp(event.tfinger.fingerId);
            break;
#endif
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
    queued_ = !watched_;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
}

namespace {

// SDL calls it for each event it is about to queue. Every poll that finds
// the queue's end puts a sentinel of SDL's own on it first, which no query
// needs to see.
int SDLCALL Queued(void* flag, SDL_Event* event) {
    if (event->type != SDL_POLLSENTINEL) *static_cast<bool*>(flag) = true;
    return 0;
}

}  // namespace

void SdlInput::Watch() {
    if (watched_) return;
    SDL_AddEventWatch(Queued, &queued_);
    watched_ = true;
    queued_ = true;
}

SdlInput::~SdlInput() {
    // SDL_Quit forgets every watch itself; this covers an input that goes first.
    if (watched_) SDL_DelEventWatch(Queued, &queued_);
}

void SdlInput::WaitAndHandle(uint32_t ms) {
    Polled();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0) Handle(event);
}
