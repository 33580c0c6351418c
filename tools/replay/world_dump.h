#pragma once
// The whole world state as text, one record a line, floats printed so that
// they read back bit-identical.

#include <cstdint>
#include <cstdio>

struct DumpMouse {
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;
};

void DumpWorld(std::FILE* out, int32_t frame, DumpMouse mouse);
