#include "platform/sdl/x11/shared_frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

// One image in memory the server shares.
struct SharedImage {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;
    bool copying = false;  // handed over, its copy not yet reported done
};

// A connection of its own: the copies' completion events come to it, not to
// the one SDL reads the window's events from.
struct SdlX11Frame::X11 {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    SharedImage images[2];
    int completion = 0;  // the event type of a finished copy

    ~X11() {
        for (SharedImage& s : images) {
            if (s.attached) XShmDetach(display, &s.segment);
            if (s.image != nullptr) XDestroyImage(s.image);  // frees the XImage, not the shared memory
            if (s.segment.shmaddr != nullptr) shmdt(s.segment.shmaddr);
        }
        if (gc != nullptr) XFreeGC(display, gc);
        if (display != nullptr) XCloseDisplay(display);
    }
};

namespace {

bool attachFailed = false;
int NoteAttachFailure(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// The SDL format of 32-bit pixels with these channel masks, or unknown.
Uint32 FormatFor(const XImage& image) {
    if (image.bits_per_pixel != 32) return SDL_PIXELFORMAT_UNKNOWN;
    return SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(image.red_mask), static_cast<Uint32>(image.green_mask),
                                      static_cast<Uint32>(image.blue_mask), 0);
}

bool MakeSharedImage(Display* display, const XWindowAttributes& attributes, SharedImage& shared, Uint32& format,
                     std::string& why) {
    shared.image = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                   nullptr, &shared.segment, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height));
    format = shared.image != nullptr ? FormatFor(*shared.image) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    if (format == SDL_PIXELFORMAT_UNKNOWN) {
        why = "the X server's pixels are not a layout SDL draws";
        return false;
    }
    const size_t bytes = static_cast<size_t>(shared.image->bytes_per_line) * static_cast<size_t>(shared.image->height);
    shared.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shared.segment.shmid < 0) {
        why = "cannot make shared memory for the frames";
        return false;
    }
    void* memory = shmat(shared.segment.shmid, nullptr, 0);
    // Marked for removal at once: it goes when the program and the server let go.
    shmctl(shared.segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
        why = "cannot map the frames' shared memory";
        return false;
    }
    shared.segment.shmaddr = shared.image->data = static_cast<char*>(memory);
    shared.segment.readOnly = False;
    // A server that cannot reach the memory (another machine's) refuses the
    // attachment with an error, which must not end the program.
    attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteAttachFailure);
    const Status attached = XShmAttach(display, &shared.segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (attached == 0 || attachFailed) {
        why = "the X server cannot attach the frames' shared memory";
        return false;
    }
    shared.attached = true;
    return true;
}

}  // namespace

std::unique_ptr<SdlX11Frame> SdlX11Frame::Create(SDL_Window* window, std::string& why) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        why = "the window is not on an X server";
        return nullptr;
    }
    auto x11 = std::make_unique<X11>();
    x11->window = info.info.x11.window;
    x11->display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (x11->display == nullptr) {
        why = "cannot open a second connection to the X server";
        return nullptr;
    }
    Display* display = x11->display;
    if (XShmQueryExtension(display) != True) {
        why = "the X server does not share memory";
        return nullptr;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, x11->window, &attributes) == 0) {
        why = "cannot read the window's attributes";
        return nullptr;
    }
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    for (SharedImage& shared : x11->images)
        if (!MakeSharedImage(display, attributes, shared, format, why)) return nullptr;
    x11->gc = XCreateGC(display, x11->window, 0, nullptr);
    x11->completion = XShmGetEventBase(display) + ShmCompletion;
    const XImage& first = *x11->images[0].image;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(first.data, first.width, first.height, 32, first.bytes_per_line, format);
    if (surface == nullptr) {
        why = std::string("cannot draw into the frames' memory: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlX11Frame>(new SdlX11Frame(std::move(x11), surface));
}

SdlX11Frame::SdlX11Frame(std::unique_ptr<X11> x11, SDL_Surface* surface) : x11_(std::move(x11)), surface_(surface) {}

SdlX11Frame::~SdlX11Frame() {
    for (current_ = 0; current_ < 2; ++current_) AwaitCopied();
    SDL_FreeSurface(surface_);
}

void SdlX11Frame::AwaitCopied() {
    SharedImage& mine = x11_->images[current_];
    XEvent event;
    // The server reports each copy done in the order it was asked for, naming
    // the memory it copied from.
    while (mine.copying) {
        XNextEvent(x11_->display, &event);
        if (event.type != x11_->completion) continue;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (SharedImage& s : x11_->images)
            if (s.segment.shmseg == done.shmseg) s.copying = false;
    }
}

void SdlX11Frame::Hand() {
    SharedImage& mine = x11_->images[current_];
    XShmPutImage(x11_->display, x11_->window, x11_->gc, mine.image, 0, 0, 0, 0,
                 static_cast<unsigned>(mine.image->width), static_cast<unsigned>(mine.image->height), True);
    XFlush(x11_->display);
    mine.copying = true;
    // SDL's software renderer reads the surface's pixels anew at every
    // drawing call, so turning them to the other image turns the renderer.
    current_ = 1 - current_;
    surface_->pixels = x11_->images[current_].image->data;
}
