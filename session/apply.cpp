#include "session/apply.h"

#include "platform/platform.h"
#include "platform/scripted/scripted_platform.h"

void ApplySessionScript(const SessionScript& script, ScriptedPlatform& platform) {
    platform.ForceSeed(script.seed);
    platform.SetClockStep(script.clockStep);
    for (double v : script.randoms) platform.QueueRandom(v);
    const auto setReading = [&platform](ScriptPoint at, int32_t ms) { platform.SetClockReading(at, ms); };
    for (const ScriptEvent& e : script.events) ApplyScriptEvent(e, platform, setReading);
    // The run ends as if Escape were held at the top of the frame after the last.
    platform.HoldKey(script.frames, KeyEscape);
}
