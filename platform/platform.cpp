#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {
Platform* g_platform = nullptr;
}

void UsePlatform(Platform* platform) { g_platform = platform; }

Platform* InstalledPlatform() { return g_platform; }

Platform& ActivePlatform() {
    if (g_platform == nullptr) {
        // A programming error, not a user's: the entry point always installs one.
        std::fputs("tumble: internal error: no platform back end installed\n", stderr);
        std::abort();
    }
    return *g_platform;
}
