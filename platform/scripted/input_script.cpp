/*
 * Setters file input under its point; CatchUp later passes due entries to TakeIn, which folds them
 * into the state that reads see.
 */
#include "platform/scripted/input_script.h"

void InputScript::HitKey(ScriptPoint at, int32_t key, int32_t presses) { script_.At(at).hits[key] += presses; }
void InputScript::HoldKey(ScriptPoint at, int32_t key) { script_.At(at).keys.emplace_back(key, true); }
void InputScript::ReleaseKey(ScriptPoint at, int32_t key) { script_.At(at).keys.emplace_back(key, false); }
void InputScript::MoveMouse(ScriptPoint at, int32_t x, int32_t y) { script_.At(at).mouse = {x, y}; }
void InputScript::PressMouse(ScriptPoint at) { script_.At(at).button = true; }
void InputScript::ReleaseMouse(ScriptPoint at) { script_.At(at).button = false; }

void InputScript::TakeIn(const PointScript& s) {
    // Presses add up until asked for: 2 at one point and 1 at a later one give 3.
    for (const auto& [key, n] : s.hits) pendingHits_[key] += n;
    // Applied in the order scripted, so a hold then a release at one point leaves the key up.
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

int32_t InputScript::TakeHits(int32_t key) {
    auto it = pendingHits_.find(key);
    if (it == pendingHits_.end()) return 0;
    const int32_t n = it->second;
    pendingHits_.erase(it);
    return n;
}

void InputScript::ReturnTo(const Saved& saved) {
    pendingHits_ = saved.pendingHits;
    held_ = saved.held;
    mouseX_ = saved.mouseX;
    mouseY_ = saved.mouseY;
    button_ = saved.button;
    // Moves the schedule back too, so that later entries are handed over again.
    script_.ReturnTo(saved.reached);
}
