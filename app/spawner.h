#pragma once
// Dropping boxes into the world.

#include <cstdint>

// A box of side 64/3 with its top-left corner at (x, y): four particles,
// six constraints and one sprite on the p1-p3 diagonal.
void SpawnBody(float x, float y, float mass, int32_t id);

// The frame's spawn step: at most one box, however many Space hits.
void RunSpawnStep();
