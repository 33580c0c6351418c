// Built in place of platform/sdl/x11/ where there is no Xlib (Windows, a
// browser, or TUMBLE_X11 off): no frame is handed to an X server, and the
// renderer draws into the window through SDL. A lost X server ends the
// process as SDL's X11 driver has Xlib end it: Xlib's own line, "X connection
// to DISPLAY broken (explicit kill or server shutdown).", and exit(1). The
// program never calls exit itself, so an exit while the display is watched
// is the library's, and the hook runs from there.

#include <csignal>
#include <cstdlib>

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

namespace {

void (*DisplayLostHook)() = nullptr;
bool watching = false;

void AtLibraryExit() {
    if (watching && DisplayLostHook != nullptr) DisplayLostHook();
}

}  // namespace

void WatchForLostDisplay(const char*) {
#ifdef SIGPIPE
    // As the X11 build: a write to a server that has gone reaches Xlib as a
    // broken connection, not as SIGPIPE ending the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    static const bool registered = std::atexit(AtLibraryExit) == 0;
    watching = registered;
}

void StopWatchingForLostDisplay() { watching = false; }

void RunBeforeDisplayLostEnd(void (*hook)()) { DisplayLostHook = hook; }
