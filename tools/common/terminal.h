#pragma once
// Whether a stream of the process goes to a terminal, where a line that
// rewrites itself can show progress.

#include <cstdio>

bool IsTerminal(std::FILE* stream);
