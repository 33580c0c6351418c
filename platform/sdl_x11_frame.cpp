/*
 * Shares one block of memory between an SDL surface, which the program draws into, and an X image,
 * which the server copies to the window. Create builds the chain step by step, and an early return
 * releases whatever exists so far through X11's destructor. After that the calls go round in a
 * cycle: wait for the last copy, draw, hand over. The flag copying_ records whether a completion
 * event is still due.
 */
#include "platform/sdl_x11_frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

// A connection of its own: the copies' completion events come to it, not to
// the one SDL reads the window's events from.
struct SdlX11Frame::X11 {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    // Set only once the server has accepted the segment, since detaching one it never attached
    // would raise an X error.
    bool attached = false;
    int completion = 0;  // the event type of a finished copy

    // Also runs on a half-built object when Create gives up, so each member is tested first. The
    // server is told to detach while the connection is still open, and the connection closes last
    // because the other X calls need it.
    ~X11() {
        if (attached) XShmDetach(display, &segment);
        if (image != nullptr) XDestroyImage(image);  // frees the XImage, not the shared memory
        if (segment.shmaddr != nullptr) shmdt(segment.shmaddr);
        if (gc != nullptr) XFreeGC(display, gc);
        if (display != nullptr) XCloseDisplay(display);
    }
};

namespace {

// An X error handler receives no pointer of the caller's, so the result has to travel through a
// variable at file level.
bool attachFailed = false;
int NoteAttachFailure(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// The SDL format of 32-bit pixels with these channel masks, or unknown.
Uint32 FormatFor(const XImage& image) {
    // The mask lookup below is for 32-bit pixels only. Masks ff0000, ff00 and ff, for instance,
    // give SDL's RGB888, whose fourth byte is unused.
    if (image.bits_per_pixel != 32) return SDL_PIXELFORMAT_UNKNOWN;
    return SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(image.red_mask), static_cast<Uint32>(image.green_mask),
                                      static_cast<Uint32>(image.blue_mask), 0);
}

}  // namespace

std::unique_ptr<SdlX11Frame> SdlX11Frame::Create(SDL_Window* window, std::string& why) {
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller was built with, so it
    // must be set before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        why = "the window is not on an X server";
        return nullptr;
    }
    auto x11 = std::make_unique<X11>();
    x11->window = info.info.x11.window;
    // Opened by the name of SDL's own connection, so that it reaches the same server, where the
    // window's id is valid.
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
    x11->image = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                 nullptr, &x11->segment, static_cast<unsigned>(attributes.width),
                                 static_cast<unsigned>(attributes.height));
    const Uint32 format = x11->image != nullptr ? FormatFor(*x11->image) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    if (format == SDL_PIXELFORMAT_UNKNOWN) {
        why = "the X server's pixels are not a layout SDL draws";
        return nullptr;
    }
    // Uses the row length Xlib chose, padding included. An 800 x 600 image with rows of 3200 bytes
    // takes 1,920,000 bytes.
    const size_t bytes = static_cast<size_t>(x11->image->bytes_per_line) * static_cast<size_t>(x11->image->height);
    x11->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (x11->segment.shmid < 0) {
        why = "cannot make shared memory for the frames";
        return nullptr;
    }
    void* memory = shmat(x11->segment.shmid, nullptr, 0);
    // Marked for removal at once: it goes when the program and the server let go.
    shmctl(x11->segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
        why = "cannot map the frames' shared memory";
        return nullptr;
    }
    // Both pointers must agree: XShmPutImage tells the server where the pixels start as the
    // distance between them.
    x11->segment.shmaddr = x11->image->data = static_cast<char*>(memory);
    x11->segment.readOnly = False;
    // A server that cannot reach the memory (another machine's) refuses the
    // attachment with an error, which must not end the program.
    attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteAttachFailure);
    const Status attached = XShmAttach(display, &x11->segment);
    // XShmAttach only queues its request. The round trip brings any error back while the temporary
    // handler is still installed; the handler is shared by the whole process, so it is put back
    // straight after.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (attached == 0 || attachFailed) {
        why = "the X server cannot attach the frames' shared memory";
        return nullptr;
    }
    x11->attached = true;
    x11->gc = XCreateGC(display, x11->window, 0, nullptr);
    // The server assigns the extension's event numbers, so the type is known only at run time.
    x11->completion = XShmGetEventBase(display) + ShmCompletion;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(x11->image->data, x11->image->width,
                                                              x11->image->height, 32, x11->image->bytes_per_line,
                                                              format);
    if (surface == nullptr) {
        why = std::string("cannot draw into the frames' memory: ") + SDL_GetError();
        return nullptr;
    }
    // The constructor is private, which rules out make_unique here.
    return std::unique_ptr<SdlX11Frame>(new SdlX11Frame(std::move(x11), surface));
}

SdlX11Frame::SdlX11Frame(std::unique_ptr<X11> x11, SDL_Surface* surface) : x11_(std::move(x11)), surface_(surface) {}

// The surface only borrows its pixels, so freeing it leaves the shared memory alone. That memory
// goes afterwards, when x11_ is destroyed.
SdlX11Frame::~SdlX11Frame() {
    AwaitCopied();
    SDL_FreeSurface(surface_);
}

void SdlX11Frame::AwaitCopied() {
    if (!copying_) return;
    XEvent event;
    // Events of other types on this connection are dropped; SDL's events are not among them.
    do {
        XNextEvent(x11_->display, &event);
    } while (event.type != x11_->completion);
    copying_ = false;
}

// Waiting first keeps at most one copy under way, which is all that one flag can track. The final
// True asks for the completion event that AwaitCopied waits for.
void SdlX11Frame::Hand() {
    AwaitCopied();
    XShmPutImage(x11_->display, x11_->window, x11_->gc, x11_->image, 0, 0, 0, 0,
                 static_cast<unsigned>(x11_->image->width), static_cast<unsigned>(x11_->image->height), True);
    // Without this the request could sit in Xlib's buffer until the next wait, and the copy would
    // not run beside the program's work.
    XFlush(x11_->display);
    copying_ = true;
}
