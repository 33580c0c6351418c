#include "app/overlay.h"

#include <string>

#include "app/frame_loop.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "platform/platform.h"

int32_t LastFrameTime = 0;
int32_t SlowestFrame = 0;
int32_t FastestFrame = 100;

namespace {

// The clock is 32 bits wide and wraps; the difference taken modulo 2^32 and
// read as signed is the true interval across a wrap.
int32_t MillisSince(int32_t earlier, int32_t now) {
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(earlier));
}

// A fastest frame of 0 ms was faster than the clock can tell; it counts as
// 1 ms, the most the millisecond clock can show.
int32_t HighRate() { return FastestFrame == 0 ? 1000 : 1000 / FastestFrame; }

}  // namespace

void DrawCountLines() {
    DrawText(std::to_string(VerletCount), 1.0f, 60.0f);
    DrawText(std::to_string(ConstraintCount), 1.0f, 80.0f);
}

void RunResetKey() {
    if (KeyHits(KeyA) == 0) return;
    SlowestFrame = 0;
    FastestFrame = 100;
}

void DrawFrameRateLines() {
    const int32_t elapsed = MillisSince(LastFrameTime, Millis());
    if (elapsed > SlowestFrame) SlowestFrame = elapsed;
    if (elapsed < FastestFrame) FastestFrame = elapsed;
    // A frame shorter than a clock tick is added to the next one's interval.
    if (elapsed <= 0) return;
    DrawText("FPS: " + std::to_string(1000 / elapsed), 1.0f, 1.0f);
    DrawText("Low FPS: " + std::to_string(1000 / SlowestFrame), 1.0f, 20.0f);
    DrawText("High FPS: " + std::to_string(HighRate()), 1.0f, 40.0f);
    LastFrameTime = Millis();
}

// The counter starts at 2 (see BoxCounter), so less 2 it counts the boxes.
void DrawBoxCounterLine() {
    DrawText("Box Counter! " + std::to_string(BoxCounter - 2), 300.0f, 1.0f);
}

void ResetOverlay() {
    LastFrameTime = 0;
    SlowestFrame = 0;
    FastestFrame = 100;
}
