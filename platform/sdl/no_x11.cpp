// Built in place of platform/sdl/x11/ where there is no Xlib (Windows, a
// browser, or TUMBLE_X11 off): no frame is handed to an X server, the
// renderer draws into the window through SDL, and a lost display ends the
// program as SDL's own X11 driver ends it.

#include "platform/sdl/x11/display_watch.h"
#include "platform/sdl/x11/shared_frame.h"

struct SdlX11Frame::X11 {};

std::unique_ptr<SdlX11Frame> SdlX11Frame::Create(SDL_Window*, std::string& why) {
    why = "built without X11";
    return nullptr;
}

SdlX11Frame::SdlX11Frame(std::unique_ptr<X11> x11, SDL_Surface* surface) : x11_(std::move(x11)), surface_(surface) {}

SdlX11Frame::~SdlX11Frame() = default;

void SdlX11Frame::AwaitCopied() {}

// Never called: Create made no frame. Turns the images as the real one does.
void SdlX11Frame::Hand() { current_ = 1 - current_; }

void WatchForLostDisplay(const char*) {}

void RunBeforeDisplayLostEnd(void (*)()) {}
