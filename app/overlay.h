#pragma once
// The frame statistics overlay: four steps the frame loop runs at fixed points.

#include <cstdint>

extern int32_t LastFrameTime;
extern int32_t SlowestFrame;
extern int32_t FastestFrame;

void DrawCountLines();
void RunResetKey();
void DrawFrameRateLines();
void DrawBoxCounterLine();

void ResetOverlay();
