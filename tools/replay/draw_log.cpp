/*
 * Stores each drawing call as a kind with up to five floats, and plays the list back through a
 * switch that turns them into platform calls. Images are kept by pointer, so they must still exist
 * when DrawAgain runs; texts are copied.
 */
#include "tools/replay/draw_log.h"

#include "platform/platform.h"

void DrawLog::DrawImage(const Image* image, float x, float y, int32_t frame) {
    Add(Kind::DrawImage, x, y, float(frame));
    calls_.back().image = image;
}

void DrawLog::DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel) {
    Add(Kind::DrawLine, x1, y1, x2, y2, float(endPixel));
}

void DrawLog::DrawText(const std::string& text, float x, float y) {
    // The strings of the frames before are reused, so a frame's texts
    // allocate nothing once the first frames have been drawn.
    const size_t used = textsUsed_++;
    // Clear resets the count but keeps the strings: with three there, a frame's fourth text is the
    // first to add one.
    if (used == texts_.size()) texts_.emplace_back();
    texts_[used] = text;
    Add(Kind::DrawText, x, y);
    // An index stays right when texts_ grows and moves its strings; a pointer would not.
    calls_.back().text = static_cast<uint32_t>(used);
}

void DrawLog::DrawAgain(Platform& p) const {
    for (const Entry& e : calls_) {
        const float* a = e.a;
        switch (e.kind) {
            case Kind::Cls: p.Cls(); break;
            case Kind::SetColor: p.SetColor(int32_t(a[0]), int32_t(a[1]), int32_t(a[2])); break;
            case Kind::SetAlpha: p.SetAlpha(a[0]); break;
            case Kind::SetBlend: p.SetBlend(int32_t(a[0])); break;
            case Kind::SetRotation: p.SetRotation(a[0]); break;
            case Kind::SetScale: p.SetScale(a[0], a[1]); break;
            case Kind::DrawImage: p.DrawImage(e.image, a[0], a[1], int32_t(a[2])); break;
            case Kind::DrawRect: p.DrawRect(a[0], a[1], a[2], a[3]); break;
            case Kind::DrawLine: p.DrawLine(a[0], a[1], a[2], a[3], int32_t(a[4])); break;
            case Kind::DrawText: p.DrawText(texts_[e.text], a[0], a[1]); break;
        }
    }
}
