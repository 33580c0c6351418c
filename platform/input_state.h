#pragma once
// Keyboard and mouse as the program's queries see them, fed by the window's
// events. Kept apart from SDL so its rules can be checked without a display.

#include <array>
#include <cstdint>

class InputState {
public:
    // Our key codes: ASCII, letters as their upper-case code (65 = A), and
    // from 128 on the keys without an ASCII code (see platform.h).
    static constexpr int32_t KeyCodeCount = 256;
    static constexpr int32_t ButtonCount = 3;

    // Our code for an SDL keycode of an ASCII key; -1 for any other. SDL
    // gives the ASCII keys their own code, letters in lower case; the keys
    // without one are mapped where SDL's names for them are known.
    static int32_t KeyCodeFor(int32_t sdlKeycode);
    // Our number for an SDL mouse button: 1 left, 2 right, 3 middle; 0 otherwise.
    static int32_t ButtonFor(int32_t sdlButton);

    // A repeat of a key already held counts as no press.
    void KeyPressed(int32_t key, bool repeat);
    void KeyReleased(int32_t key);
    void ButtonPressed(int32_t button);
    void ButtonReleased(int32_t button);
    void MouseMoved(int32_t x, int32_t y);
    // A finger on a touch screen is the left button held where the finger
    // is. Of several fingers at once the first one down counts, until it is
    // lifted; the others do nothing.
    void FingerDown(int64_t finger, int32_t x, int32_t y);
    void FingerMoved(int64_t finger, int32_t x, int32_t y);
    void FingerUp(int64_t finger);
    // Nothing reads as held once the window has lost the focus; presses not
    // yet counted by KeyHits are kept.
    void FocusLost();

    // Presses since the previous call for this key; zeroes the count.
    int32_t TakeHits(int32_t key);
    // The same for a mouse button: a click shorter than the time between
    // two looks still counts.
    int32_t TakeButtonHits(int32_t button);
    bool KeyDown(int32_t key) const;
    bool ButtonDown(int32_t button) const;
    int32_t MouseX() const { return mouseX_; }
    int32_t MouseY() const { return mouseY_; }

private:
    static bool ValidKey(int32_t key) { return key >= 0 && key < KeyCodeCount; }
    static bool ValidButton(int32_t button) { return button >= 1 && button <= ButtonCount; }

    std::array<int32_t, KeyCodeCount> hits_{};
    std::array<bool, KeyCodeCount> keyDown_{};
    std::array<bool, ButtonCount + 1> buttonDown_{};
    std::array<int32_t, ButtonCount + 1> buttonHits_{};
    int32_t mouseX_ = 0;
    int32_t mouseY_ = 0;
    bool fingerDown_ = false;
    int64_t finger_ = 0;  // the finger that counts, while one is down
};
