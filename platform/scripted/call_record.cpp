/*
 * Keeps calls in the order they were made and prints one as a line of text. Both Record forms
 * append to one vector, so a returned reference is good only until the next call is kept or Clear
 * runs.
 */
#include "platform/scripted/call_record.h"

#include <cstdio>

std::string DescribeCall(const RecordedCall& c) {
    std::string line = CallName(c.call);
    char buf[64];
    // DrawText shows its quotes even around an empty text.
    if (!c.text.empty() || c.call == Call::DrawText) {
        line += " \"" + c.text + "\"";
    }
    for (int32_t i = 0; i < c.argc; ++i) {
        std::snprintf(buf, sizeof buf, " %.9g", c.args[static_cast<size_t>(i)]);
        line += buf;
    }
    if (IsQuery(c.call)) {
        // 17 significant digits are enough to read the same double back.
        std::snprintf(buf, sizeof buf, " -> %.17g", c.result);
        line += buf;
    }
    return line;
}

RecordedCall& CallRecorder::Record(int32_t frame, Call call, std::initializer_list<double> args,
                                   const DrawState& state) {
    if (!recording_) {
        // Wiped each time, so nothing a previous caller added shows through.
        scratch_ = RecordedCall{};
        return scratch_;
    }
    RecordedCall& c = calls_.emplace_back();
    c.frame = frame;
    c.call = call;
    for (double a : args) c.args[static_cast<size_t>(c.argc++)] = a;
    c.state = state;
    return c;
}

void CallRecorder::Record(int32_t frame, const DrawCall& call, const DrawState& state) {
    if (!recording_) return;
    RecordedCall& c = calls_.emplace_back();
    c.frame = frame;
    c.call = call.call;
    c.argc = call.Arguments(c.args);
    c.image = call.image;
    c.text = std::string(call.text);
    c.state = state;
}

std::vector<RecordedCall> CallRecorder::CallsInFrame(int32_t frame) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls_)
        if (c.frame == frame) out.push_back(c);
    return out;
}
