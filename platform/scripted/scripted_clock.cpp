/*
 * Works out readings as start + step x waits: 100 + 16 x 3 reads 148.
 */
#include "platform/scripted/scripted_clock.h"

void ScriptedClock::CatchUp(ScriptPoint now) {
    readings_.Reach(now, [this](int32_t ms) {
        // The start moves so that this wait's reading is the one set.
        start_ = static_cast<uint32_t>(ms) - step_ * waits_;
        // Reading looks here first, so an old entry for this wait would hide the new reading.
        if (waits_ > 0) afterWait_.erase(static_cast<int32_t>(waits_ - 1));
    });
}

int32_t ScriptedClock::Reading() const {
    const int32_t waits = static_cast<int32_t>(waits_);
    if (waits > 0) {
        // Frames count from 0, so the first wait belongs to frame 0.
        if (auto it = afterWait_.find(waits - 1); it != afterWait_.end()) return it->second;
    }
    return static_cast<int32_t>(start_ + step_ * waits_);
}

void ScriptedClock::ReturnTo(const Saved& saved) {
    afterWait_ = saved.afterWait;
    readings_.ReturnTo(saved.reached);
    start_ = saved.start;
    step_ = saved.step;
    waits_ = saved.waits;
}
