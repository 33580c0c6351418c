#pragma once
// Every call of the platform interface, by name: what a draw call says it is,
// what a record of calls lists, what a trace prints.

#include <cstdint>

// The calls, with whether each is a query (whose answer a record keeps). The
// enum and the names both come from this one list.
#define TUMBLE_PLATFORM_CALLS(X)                                                                                  \
    X(Start, false) X(CreateGraphics, false) X(AutoCentreHandles, false) X(LoadImage, false) X(Cls, false)       \
    X(Flip, false) X(SetColor, false) X(SetAlpha, false) X(SetBlend, false) X(SetRotation, false)                \
    X(SetScale, false) X(DrawImage, false) X(DrawRect, false) X(DrawLine, false) X(DrawText, false)              \
    X(KeyHits, true) X(KeyIsDown, true) X(MouseIsDown, true) X(MouseX, true) X(MouseY, true) X(Millis, true)     \
    X(CreateTimer, false) X(TimerWait, false) X(SeedRandom, false) X(RandomRange, true)

enum class Call : uint8_t {
#define TUMBLE_CALL_ENUM(name, query) name,
    TUMBLE_PLATFORM_CALLS(TUMBLE_CALL_ENUM)
#undef TUMBLE_CALL_ENUM
};

const char* CallName(Call call);
bool IsQuery(Call call);
