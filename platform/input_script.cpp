/*
 * Stores scripted input by point in time and plays it into the current key and mouse state. The
 * scripting calls file their entries through At; TakeIn then applies the points that have come
 * due, in key order, and TakeHits hands out the presses gathered so far.
 */
#include "platform/input_script.h"

InputScript::PointScript& InputScript::At(ScriptPoint at) {
    const int64_t key = at.Key();
    // A point already passed is never taken in, as a frame already begun
    // never was; one still to come may be the next due.
    if (key > takenUpTo_ && key < nextDue_) nextDue_ = key;
    return script_[key];
}

void InputScript::HitKey(ScriptPoint at, int32_t key, int32_t presses) { At(at).hits[key] += presses; }
void InputScript::HoldKey(ScriptPoint at, int32_t key) { At(at).keys.emplace_back(key, true); }
void InputScript::ReleaseKey(ScriptPoint at, int32_t key) { At(at).keys.emplace_back(key, false); }
void InputScript::MoveMouse(ScriptPoint at, int32_t x, int32_t y) { At(at).mouse = {x, y}; }
void InputScript::PressMouse(ScriptPoint at) { At(at).button = true; }
void InputScript::ReleaseMouse(ScriptPoint at) { At(at).button = false; }

// Starts just after the last point taken in. With takenUpTo_ at 5 and points at 3, 7 and 9,
// TakeIn(7) applies 7 alone and leaves nextDue_ at 9. The value of now must not go back, or points
// would be applied twice.
void InputScript::TakeIn(int64_t now) {
    auto it = script_.upper_bound(takenUpTo_);
    for (; it != script_.end() && it->first <= now; ++it) {
        const PointScript& s = it->second;
        for (const auto& [key, n] : s.hits) pendingHits_[key] += n;
        // In the order scripted, so a hold followed by a release at one point leaves the key up.
        for (const auto& [key, down] : s.keys) {
            if (down) held_.insert(key);
            else held_.erase(key);
        }
        if (s.mouse) {
            mouseX_ = s.mouse->first;
            mouseY_ = s.mouse->second;
        }
        if (s.button) button_ = *s.button;
    }
    takenUpTo_ = now;
    nextDue_ = it == script_.end() ? kNever : it->first;
}

int32_t InputScript::TakeHits(int32_t key) {
    auto it = pendingHits_.find(key);
    if (it == pendingHits_.end()) return 0;
    const int32_t n = it->second;
    pendingHits_.erase(it);
    return n;
}
