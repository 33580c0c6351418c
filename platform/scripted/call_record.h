#pragma once
// A record of the platform calls a program makes: each call with its
// arguments, the drawing state in force after it, and what a query returned.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/draw_state.h"

struct Image;

// Every call the record knows, with whether it is a query (whose result is
// recorded). The enum and the names both come from this one list.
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

struct RecordedCall {
    int32_t frame = 0;
    Call call = Call::Start;
    int32_t argc = 0;
    std::array<double, 5> args{};
    std::string text;  // DrawText's text, LoadImage's name
    const Image* image = nullptr;
    DrawState state;      // the state after the call took effect
    double result = 0.0;  // what a query returned
};

// One line: the call's name, its arguments, and for queries "-> result".
std::string DescribeCall(const RecordedCall& call);

class CallRecorder {
public:
    // While off, calls are not kept: Record hands out a scratch record.
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

    // Keeps a call made in `frame`, with up to five arguments, and returns its
    // record for the caller to add a text, an image or a result to.
    RecordedCall& Record(int32_t frame, Call call, std::initializer_list<double> args, const DrawState& state);

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::vector<RecordedCall> CallsInFrame(int32_t frame) const;
    void Clear() { calls_.clear(); }

private:
    bool recording_ = true;
    std::vector<RecordedCall> calls_;
    RecordedCall scratch_;
};
