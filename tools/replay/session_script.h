#pragma once
// Session scripts for the headless replay: one command per line, '#' starts
// a comment. See README for the commands.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScriptedPlatform;

struct ScriptEvent {
    enum class Kind { Hit, Hold, Release, Mouse, Down, Up };
    int32_t frame = 0;
    Kind kind = Kind::Hit;
    int32_t key = 0;  // Hit, Hold, Release
    int32_t x = 0;    // Mouse
    int32_t y = 0;
};

struct SessionScript {
    static constexpr int32_t DefaultSeed = 20261215;
    static constexpr int32_t MaxFrames = 100000000;

    int32_t seed = DefaultSeed;
    int32_t frames = -1;  // required
    int32_t clockStep = 33;
    std::vector<double> randoms;
    std::vector<ScriptEvent> events;
};

// Returns false with "line N: what is wrong" in `why` at the first bad line.
bool ParseSessionScript(std::string_view text, SessionScript& out, std::string& why);

// Hands the script's input to the double; frame `frames` holds Escape.
void ApplySessionScript(const SessionScript& script, ScriptedPlatform& platform);
