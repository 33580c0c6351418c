#pragma once
// Keys and mouse given point by point, for a platform without a keyboard or
// a mouse: what is scripted for a point takes effect once the session
// reaches it (see platform/scripted/script_point.h).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/scripted/point_schedule.h"

class InputScript {
public:
    void HitKey(ScriptPoint at, int32_t key, int32_t presses);
    void HoldKey(ScriptPoint at, int32_t key);  // held from `at` on
    void ReleaseKey(ScriptPoint at, int32_t key);
    void MoveMouse(ScriptPoint at, int32_t x, int32_t y);
    void PressMouse(ScriptPoint at);
    void ReleaseMouse(ScriptPoint at);

    // Takes in the script of every point up to `now` not taken in yet; called
    // before every read.
    void CatchUp(ScriptPoint now) {
        script_.Reach(now, [this](const PointScript& s) { TakeIn(s); });
    }

    // Presses of `key` since it was last asked about; then none.
    int32_t TakeHits(int32_t key);
    bool Held(int32_t key) const { return held_.count(key) != 0; }
    bool Button() const { return button_; }
    int32_t MouseX() const { return mouseX_; }
    int32_t MouseY() const { return mouseY_; }

    // Where the script stands and what it has set up to there, so that a
    // replay can go back to it; ReturnTo needs KeepScript from the start.
    struct Saved {
        std::map<int32_t, int32_t> pendingHits;
        std::set<int32_t> held;
        int32_t mouseX = 0;
        int32_t mouseY = 0;
        bool button = false;
        int64_t reached = -1;
    };
    void KeepScript() { script_.KeepHandedOver(); }
    Saved Save() const { return {pendingHits_, held_, mouseX_, mouseY_, button_, script_.Reached()}; }
    void ReturnTo(const Saved& saved);

private:
    struct PointScript {
        std::map<int32_t, int32_t> hits;
        std::vector<std::pair<int32_t, bool>> keys;  // key, held
        std::optional<std::pair<int32_t, int32_t>> mouse;
        std::optional<bool> button;
    };
    void TakeIn(const PointScript& s);

    PointSchedule<PointScript> script_;
    std::map<int32_t, int32_t> pendingHits_;
    std::set<int32_t> held_;
    int32_t mouseX_ = 0;
    int32_t mouseY_ = 0;
    bool button_ = false;
};
