#include "platform/input_script.h"

void InputScript::HitKey(int32_t frame, int32_t key, int32_t presses) { script_[frame].hits[key] += presses; }
void InputScript::HoldKey(int32_t frame, int32_t key) { script_[frame].keys.emplace_back(key, true); }
void InputScript::ReleaseKey(int32_t frame, int32_t key) { script_[frame].keys.emplace_back(key, false); }
void InputScript::MoveMouse(int32_t frame, int32_t x, int32_t y) { script_[frame].mouse = {x, y}; }
void InputScript::PressMouse(int32_t frame) { script_[frame].button = true; }
void InputScript::ReleaseMouse(int32_t frame) { script_[frame].button = false; }

void InputScript::CatchUp(int32_t frame) {
    while (caughtUp_ < frame) {
        ++caughtUp_;
        auto it = script_.find(caughtUp_);
        if (it == script_.end()) continue;
        const FrameScript& s = it->second;
        for (const auto& [key, n] : s.hits) pendingHits_[key] += n;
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
}

int32_t InputScript::TakeHits(int32_t key) {
    auto it = pendingHits_.find(key);
    if (it == pendingHits_.end()) return 0;
    const int32_t n = it->second;
    pendingHits_.erase(it);
    return n;
}
