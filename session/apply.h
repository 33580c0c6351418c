#pragma once
// A session script applied to the scripted double: its seed, clock, random
// draws and input given to the platform the replay runs on, each event at
// the point the replay takes it in.

#include "platform/scripted/script_point.h"
#include "session/script.h"

class ScriptedPlatform;

// Hands the script's input and clock to the double; frame `frames` holds Escape.
void ApplySessionScript(const SessionScript& script, ScriptedPlatform& platform);

// Hands one event to `input` (what a ScriptedPlatform or an InputScript takes:
// HitKey, HoldKey, ...) and a clock reading to `setReading(at, ms)`. An event
// at its frame's start takes effect before the frame's first read.
template <class Input, class SetReading>
void ApplyScriptEvent(const ScriptEvent& e, Input& input, SetReading&& setReading) {
    const ScriptPoint at{e.frame, e.read < 0 ? 0 : e.read};
    switch (e.kind) {
        case ScriptEvent::Kind::Hit: input.HitKey(at, e.key, 1); break;
        case ScriptEvent::Kind::Hold: input.HoldKey(at, e.key); break;
        case ScriptEvent::Kind::Release: input.ReleaseKey(at, e.key); break;
        case ScriptEvent::Kind::Mouse: input.MoveMouse(at, e.x, e.y); break;
        case ScriptEvent::Kind::Down: input.PressMouse(at); break;
        case ScriptEvent::Kind::Up: input.ReleaseMouse(at); break;
        case ScriptEvent::Kind::Millis: setReading(at, e.ms); break;
    }
}
