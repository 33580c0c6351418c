#include "platform/scripted_clock.h"

int32_t ScriptedClock::Now() const {
    const int32_t waits = static_cast<int32_t>(waits_);
    if (waits == 0) return start_;
    if (auto it = afterWait_.find(waits - 1); it != afterWait_.end()) return it->second;
    return static_cast<int32_t>(static_cast<uint32_t>(start_) + static_cast<uint32_t>(step_) * waits_);
}
