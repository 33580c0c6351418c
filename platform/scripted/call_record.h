#pragma once
// A record of the platform calls a program makes: each call with its
// arguments, the drawing state in force after it, and what a query returned.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/call.h"
#include "platform/draw_call.h"
#include "platform/draw_state.h"

struct Image;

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
    // Keeps a drawing call, with its arguments, picture and text.
    void Record(int32_t frame, const DrawCall& call, const DrawState& state);

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::vector<RecordedCall> CallsInFrame(int32_t frame) const;
    void Clear() { calls_.clear(); }

private:
    bool recording_ = true;
    std::vector<RecordedCall> calls_;
    RecordedCall scratch_;
};
