#include "app/spawner.h"

// Placeholder until the body spawner lands.
void SpawnBody(float, float, float, int32_t) {}
void RunSpawnStep() {}
