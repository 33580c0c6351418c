#pragma once
// Keys and mouse given frame by frame, for a platform without a keyboard or
// a mouse: what is scripted for a frame takes effect once that frame begins.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class InputScript {
public:
    void HitKey(int32_t frame, int32_t key, int32_t presses);
    void HoldKey(int32_t frame, int32_t key);  // held from `frame` on
    void ReleaseKey(int32_t frame, int32_t key);
    void MoveMouse(int32_t frame, int32_t x, int32_t y);
    void PressMouse(int32_t frame);
    void ReleaseMouse(int32_t frame);

    // Takes in the script of every frame up to `frame` not taken in yet.
    void CatchUp(int32_t frame);

    // Presses of `key` since it was last asked about; then none.
    int32_t TakeHits(int32_t key);
    bool Held(int32_t key) const { return held_.count(key) != 0; }
    bool Button() const { return button_; }
    int32_t MouseX() const { return mouseX_; }
    int32_t MouseY() const { return mouseY_; }

private:
    struct FrameScript {
        std::map<int32_t, int32_t> hits;
        std::vector<std::pair<int32_t, bool>> keys;  // key, held
        std::optional<std::pair<int32_t, int32_t>> mouse;
        std::optional<bool> button;
    };

    std::map<int32_t, FrameScript> script_;
    int32_t caughtUp_ = -1;  // the last frame whose script has been taken in
    std::map<int32_t, int32_t> pendingHits_;
    std::set<int32_t> held_;
    int32_t mouseX_ = 0;
    int32_t mouseY_ = 0;
    bool button_ = false;
};
