#pragma once
// The headless replay: the real start-up and frame loop against the scripted
// back end, with dumps, traces, frames saved as PNG and timings.

#include <cstdio>
#include <string>
#include <vector>

// Runs the replay with the command line `args` (see ReplayUsage); returns
// the exit status: 0 done, 1 failure while running, 2 bad command line or
// script.
int RunReplay(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
