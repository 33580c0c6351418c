#include <cstdio>

#include "platform/program_name.h"
#include "platform/system/portable_file.h"
#include "tools/replay/drawn/sdl_drawing.h"
#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    // What the window's platform says of itself (a lost display) names this tool.
    SetProgramName("tumble-replay");
    // Dumps and traces on standard output read the same on every system.
    StandardOutputAsBytes();
    std::vector<std::string> args(argv + 1, argv + argc);
    // The one place the replay's drawing is wired in.
    return RunReplay(args, stdout, stderr, SdlReplayDrawing());
}
