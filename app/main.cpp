#include "app/frame_loop.h"
#include "platform/sdl_platform.h"

// The command line is not read: the sandbox has no options.
int main() {
    auto platform = MakeSdlPlatform();
    return RunTumble(*platform);
}
