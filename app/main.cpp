#include "app/frame_loop.h"
#include "platform/sdl/window.h"

// The command line is not read: the sandbox has no options.
int main() {
    auto platform = MakeSdlPlatform();
    return RunTumble(*platform);
}
