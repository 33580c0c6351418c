#include "platform/sdl/x11/display_watch.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/program_name.h"

namespace {

char LostDisplayName[256] = "";
void (*DisplayLostHook)() = nullptr;
bool watching = false;

int OnDisplayLost(Display*) {
    std::fprintf(stderr, "%s: lost the connection to the display%s%s\n", ProgramName(),
                 LostDisplayName[0] != '\0' ? " " : "", LostDisplayName);
    std::fflush(stderr);
    if (watching && DisplayLostHook != nullptr) DisplayLostHook();
    std::_Exit(1);
}

}  // namespace

void WatchForLostDisplay(const char* name) {
    std::snprintf(LostDisplayName, sizeof LostDisplayName, "%s", name != nullptr ? name : "");
    XSetIOErrorHandler(OnDisplayLost);
    // A write to the socket of a server that has gone would otherwise end the
    // process by SIGPIPE, before Xlib sees the broken connection and says so.
    std::signal(SIGPIPE, SIG_IGN);
    watching = true;
}

void StopWatchingForLostDisplay() { watching = false; }

void RunBeforeDisplayLostEnd(void (*hook)()) { DisplayLostHook = hook; }
