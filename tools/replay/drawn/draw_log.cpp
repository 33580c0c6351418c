/*
 * Keeps a frame as its calls, texts and starting state, and replays it from that state. Texts
 * match their calls by order alone.
 */
#include "tools/replay/drawn/draw_log.h"

void DrawLog::Draw(const DrawCall& call) {
    if (call.call == Call::Cls) {
        calls_.clear();
        textsUsed_ = 0;
        // Taken before Apply, so it holds the state the Cls itself met.
        start_ = state_;
    }
    state_.Apply(call);
    calls_.push_back(call);
    if (call.call != Call::DrawText) return;
    const size_t used = textsUsed_++;
    if (used == texts_.size()) texts_.emplace_back();
    texts_[used] = call.text;
    calls_.back().text = {};
}

void DrawLog::DrawAgain(DrawSink& sink) const {
    SetDrawState(sink, start_);
    size_t text = 0;
    for (DrawCall call : calls_) {
        if (call.call == Call::DrawText) call.text = texts_[text++];
        sink.Draw(call);
    }
}
