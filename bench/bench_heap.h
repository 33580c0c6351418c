#pragma once
// The heaps the benchmarks time: boxes stacked in rows from the bottom of the
// world, masses from a fixed sequence, then left to run for a while. Beyond a
// few hundred boxes the world cannot hold them apart: the heap stays packed
// and restless, as a long session makes it.

#include <string>

// Fills the world the frame loop's start-up made with `boxes` boxes, as the
// body spawner makes them, and puts them where the heap has settled. The
// first call for a size lets it settle, with the fast contact step (which
// gives the same bits as the literal one); later calls restore that state.
void MakeHeap(int boxes);

// Installs a platform that draws nothing, runs the frame loop's start-up on
// it and makes the heap of `boxes`: what a benchmark of physics alone needs.
// Returns false with the reason in `why` when start-up fails.
bool StartHeapWithoutDrawing(int boxes, std::string& why);

// How many frames a heap of `boxes` runs before it is timed.
int SettleFrames(int boxes);
