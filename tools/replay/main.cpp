#include <cstdio>

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunReplay(args, stdout, stderr);
}
