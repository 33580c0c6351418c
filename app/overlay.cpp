#include "app/overlay.h"

// Placeholder until the overlay lands.
int32_t LastFrameTime = 0;
int32_t SlowestFrame = 0;
int32_t FastestFrame = 100;

void DrawCountLines() {}
void RunResetKey() {}
void DrawFrameRateLines() {}
void DrawBoxCounterLine() {}
void ResetOverlay() {
    LastFrameTime = 0;
    SlowestFrame = 0;
    FastestFrame = 100;
}
