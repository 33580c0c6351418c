#include <cstdio>

#include "platform/portable_file.h"
#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    // Dumps and traces on standard output read the same on every system.
    StandardOutputAsBytes();
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunReplay(args, stdout, stderr);
}
