#pragma once
// A window's frames on an X server, handed over without waiting for the
// server to copy them. The software renderer draws into an image in memory
// the server shares; presenting asks the server to copy it into the window
// and returns at once, so the copy runs beside the program's next frame
// instead of inside this one. Drawing waits for that copy only when it comes
// back to the image.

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

    // The image the frames are drawn into, the window's size.
    SDL_Surface* Surface() const { return surface_; }
    // Returns once the server has copied the frame handed over last: call it
    // before anything draws into the image again.
    void AwaitCopied();
    // Asks the server to copy the image into the window.
    void Hand();

private:
    struct X11;
    explicit SdlX11Frame(std::unique_ptr<X11> x11, SDL_Surface* surface);

    std::unique_ptr<X11> x11_;
    SDL_Surface* surface_;
    bool copying_ = false;
};
