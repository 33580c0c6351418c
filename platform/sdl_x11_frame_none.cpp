// Where there is no X server (Windows, a browser), no frame is handed to one:
// the renderer draws into the window through SDL.
#ifdef TUMBLE_NO_X11

#include "platform/sdl_x11_frame.h"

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

#endif  // TUMBLE_NO_X11
