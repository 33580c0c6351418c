#include "tools/replay/drawn/timeline_bar.h"

#include <algorithm>
#include <string>

#include "platform/font8x16.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kTop = TimelineBar::kSceneHeight;
// The track's rows and the handle's, within the bar.
constexpr int32_t kTrackTop = kTop + 13;
constexpr int32_t kTrackHeight = 6;
constexpr int32_t kHandleTop = kTop + 6;
constexpr int32_t kHandleHeight = 20;
constexpr int32_t kHandleWidth = 3;
constexpr const char* kCutOff = "  cut off";

std::string Label(int32_t frame, int32_t last, bool cutOff) {
    return std::to_string(frame) + " / " + std::to_string(last) + (cutOff ? kCutOff : "");
}

void Fill(DrawSink& sink, int32_t r, int32_t g, int32_t b, int32_t x, int32_t y, int32_t w, int32_t h) {
    sink.SetColor(r, g, b);
    sink.DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

}  // namespace

TimelineBar::TimelineBar(int32_t last, bool cutOff) : last_(std::max(0, last)), cutOff_(cutOff) {
    // Room for the widest label of this session, so the track never moves;
    // the label's cells start on a multiple of the cell's width.
    const int32_t widest = static_cast<int32_t>(Label(last_, last_, cutOff_).size()) * GlyphWidth;
    textX_ = kSceneWidth - kMargin - widest;
    trackRight_ = textX_ - 2 * kMargin - 1;
}

bool TimelineBar::Contains(int32_t x, int32_t y) const {
    return x >= 0 && x < kSceneWidth && y >= kTop && y < kTop + kHeight;
}

int32_t TimelineBar::FrameAt(int32_t x) const {
    const int64_t span = trackRight_ - kMargin;
    const int64_t along = std::clamp<int64_t>(x - kMargin, 0, span);
    return static_cast<int32_t>((along * last_ + span / 2) / span);
}

int32_t TimelineBar::XOf(int32_t frame) const {
    if (last_ == 0) return kMargin;
    const int64_t span = trackRight_ - kMargin;
    const int64_t at = std::clamp(frame, 0, last_);
    return kMargin + static_cast<int32_t>((at * span + last_ / 2) / last_);
}

void TimelineBar::Draw(DrawSink& sink, int32_t frame) const {
    sink.SetBlend(BlendAlpha);
    sink.SetAlpha(1.0f);
    sink.SetRotation(0.0f);
    sink.SetScale(1.0f, 1.0f);
    // Over whatever of the scene reached below its last row.
    Fill(sink, 24, 24, 24, 0, kTop, kSceneWidth, kHeight);
    const int32_t handle = XOf(frame);
    Fill(sink, 72, 72, 72, kMargin, kTrackTop, trackRight_ - kMargin + 1, kTrackHeight);
    Fill(sink, 64, 128, 224, kMargin, kTrackTop, handle - kMargin + 1, kTrackHeight);
    Fill(sink, 255, 255, 255, handle - kHandleWidth / 2, kHandleTop, kHandleWidth, kHandleHeight);
    // A recording cut off ends in a red stop past the track's end.
    if (cutOff_) Fill(sink, 224, 64, 64, trackRight_ + 3, kHandleTop, 3, kHandleHeight);
    sink.SetColor(255, 255, 255);
    const float textY = static_cast<float>(kTop + (kHeight - GlyphHeight) / 2);
    sink.DrawText(Label(frame, last_, cutOff_), static_cast<float>(textX_), textY);
}
