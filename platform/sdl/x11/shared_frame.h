#pragma once
// PLATFORM      X11 under SDL2's window: frames handed to the X server
//               through shared memory, and a lost server reported.
// LIMITATIONS   Only with SDL's software renderer, a local server with
//               MIT-SHM and a pixel layout SDL has; elsewhere Create says
//               why, and the window presents through SDL. Built only with
//               TUMBLE_X11 (platform/sdl/no_x11.cpp stands in otherwise).
// DEPENDENCIES  Xlib and its Xext shared-memory extension; SDL2.
//
// A window's frames on an X server, handed over without waiting for the
// server to copy them. The software renderer draws into images in memory the
// server shares, two of them in turn: presenting asks the server to copy one
// into the window and returns at once, and the next frame is drawn into the
// other, so the copy runs beside the program's next frame instead of inside
// it. Drawing waits for a copy only when it comes back to that image, a
// frame later.

#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Window;

class SdlX11Frame {
public:
    // nullptr with a reason when the window is not on X11, or its server
    // cannot share memory (a remote one) or has a pixel layout SDL does not.
    static std::unique_ptr<SdlX11Frame> Create(SDL_Window* window, std::string& why);
    ~SdlX11Frame();
    SdlX11Frame(const SdlX11Frame&) = delete;
    SdlX11Frame& operator=(const SdlX11Frame&) = delete;

    // What the frames are drawn into, the window's size: a surface over
    // whichever image the next frame goes to.
    SDL_Surface* Surface() const { return surface_; }
    // Returns once the server has copied what the surface's image held when
    // it was handed over: call it before anything draws into it again.
    void AwaitCopied();
    // Asks the server to copy the surface's image into the window, and turns
    // the surface to the other image.
    void Hand();

private:
    struct X11;
    explicit SdlX11Frame(std::unique_ptr<X11> x11, SDL_Surface* surface);

    std::unique_ptr<X11> x11_;
    SDL_Surface* surface_;
    int current_ = 0;  // the image the surface draws into
};
