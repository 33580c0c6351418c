// A window that takes the focus away from the program, as a user's click on
// another window would. It says whose it is (_NET_WM_PID), so the window
// tests find it by its process, and it stays until killed.
// Usage: focus_thief

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "focus_thief: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    // Beside the program's 800 x 600 window, which the server centres on its
    // 1024 x 768 screen, so that no screenshot of the program shows it.
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 900, 20, 100, 60, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "focus elsewhere");
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    XFlush(display);
    for (XEvent event;;) XNextEvent(display, &event);
}
