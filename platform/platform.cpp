#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program_name.h"

namespace {
Platform* g_platform = nullptr;
}

void UsePlatform(Platform* platform) { g_platform = platform; }

Platform* InstalledPlatform() { return g_platform; }

Platform& ActivePlatform() {
    if (g_platform == nullptr) {
        // A programming error, not a user's: the entry point always installs one.
        std::fprintf(stderr, "%s: internal error: no platform back end installed\n", ProgramName());
        std::abort();
    }
    return *g_platform;
}
