#pragma once

// Puts every registry, counter and global of the world back to its state
// before start-up. Tests call it first.
void ResetWorld();
