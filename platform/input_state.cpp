/*
 * Turns window events into the state that queries read. Down flags follow presses and releases,
 * while hit counts pile up separately until a Take call empties them, so a quick press is seen
 * even after its release. Touch is fed through the mouse methods as button 1. Codes out of range
 * are ignored or read as not pressed.
 */
#include "platform/input_state.h"

#include <limits>

int32_t InputState::KeyCodeFor(int32_t sdlKeycode) {
    // 'a' (97) becomes 65. This must come before the ASCII test, which would return 97 unchanged.
    if (sdlKeycode >= 'a' && sdlKeycode <= 'z') return sdlKeycode - 'a' + 'A';
    // ASCII only: the codes above are ours, for keys SDL numbers otherwise.
    if (sdlKeycode >= 0 && sdlKeycode < 128) return sdlKeycode;
    // Fails ValidKey, so passing it on to KeyPressed does nothing.
    return -1;
}

int32_t InputState::ButtonFor(int32_t sdlButton) {
    // SDL numbers them left 1, middle 2, right 3.
    switch (sdlButton) {
        case 1: return 1;
        case 3: return 2;
        case 2: return 3;
        default: return 0;
    }
}

void InputState::KeyPressed(int32_t key, bool repeat) {
    if (!ValidKey(key) || repeat) return;
    keyDown_[key] = true;
    // Stops at the largest count, as signed overflow is undefined.
    if (hits_[key] < std::numeric_limits<int32_t>::max()) ++hits_[key];
}

void InputState::KeyReleased(int32_t key) {
    if (ValidKey(key)) keyDown_[key] = false;
}

void InputState::ButtonPressed(int32_t button) {
    if (!ValidButton(button)) return;
    // A press while held is the same press, told again.
    if (!buttonDown_[button] && buttonHits_[button] < std::numeric_limits<int32_t>::max()) ++buttonHits_[button];
    buttonDown_[button] = true;
}

void InputState::ButtonReleased(int32_t button) {
    if (ValidButton(button)) buttonDown_[button] = false;
}

void InputState::MouseMoved(int32_t x, int32_t y) {
    mouseX_ = x;
    mouseY_ = y;
}

void InputState::FocusLost() {
    keyDown_.fill(false);
    buttonDown_.fill(false);
    // Forgetting the finger lets the next FingerDown count even if the lift was never reported; a
    // late FingerUp is then ignored.
    fingerDown_ = false;
}

void InputState::FingerDown(int64_t finger, int32_t x, int32_t y) {
    if (fingerDown_) return;
    fingerDown_ = true;
    finger_ = finger;
    // Position first, so the button is never down at the previous place.
    MouseMoved(x, y);
    ButtonPressed(1);
}

void InputState::FingerMoved(int64_t finger, int32_t x, int32_t y) {
    if (fingerDown_ && finger == finger_) MouseMoved(x, y);
}

void InputState::FingerUp(int64_t finger) {
    if (!fingerDown_ || finger != finger_) return;
    fingerDown_ = false;
    ButtonReleased(1);
}

int32_t InputState::TakeHits(int32_t key) {
    if (!ValidKey(key)) return 0;
    const int32_t n = hits_[key];
    hits_[key] = 0;
    return n;
}

int32_t InputState::TakeButtonHits(int32_t button) {
    if (!ValidButton(button)) return 0;
    const int32_t n = buttonHits_[button];
    buttonHits_[button] = 0;
    return n;
}

bool InputState::KeyDown(int32_t key) const { return ValidKey(key) && keyDown_[key]; }

bool InputState::ButtonDown(int32_t button) const { return ValidButton(button) && buttonDown_[button]; }
