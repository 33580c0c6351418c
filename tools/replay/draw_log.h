#pragma once
// The drawing calls of one frame, kept so that the frame can be drawn again
// on the same platform: a replay paused in its window redraws its last frame
// under a new status line.

#include <cstdint>
#include <string>
#include <vector>

class Platform;
struct Image;

class DrawLog {
public:
    // Forgets the frame kept so far; a frame starts at its Cls.
    void Clear() {
        calls_.clear();
        textsUsed_ = 0;
    }
    void Cls() { Add(Kind::Cls); }
    void SetColor(int32_t r, int32_t g, int32_t b) { Add(Kind::SetColor, float(r), float(g), float(b)); }
    void SetAlpha(float alpha) { Add(Kind::SetAlpha, alpha); }
    void SetBlend(int32_t mode) { Add(Kind::SetBlend, float(mode)); }
    void SetRotation(float degrees) { Add(Kind::SetRotation, degrees); }
    void SetScale(float sx, float sy) { Add(Kind::SetScale, sx, sy); }
    void DrawImage(const Image* image, float x, float y, int32_t frame);
    void DrawRect(float x, float y, float w, float h) { Add(Kind::DrawRect, x, y, w, h); }
    void DrawLine(float x1, float y1, float x2, float y2, int32_t endPixel);
    void DrawText(const std::string& text, float x, float y);

    // Makes the calls again, in their order, on `platform`.
    void DrawAgain(Platform& platform) const;
    size_t Size() const { return calls_.size(); }

private:
    enum class Kind : uint8_t {
        Cls,
        SetColor,
        SetAlpha,
        SetBlend,
        SetRotation,
        SetScale,
        DrawImage,
        DrawRect,
        DrawLine,
        DrawText,
    };
    // Integer arguments are small and exact as floats.
    struct Entry {
        Kind kind;
        float a[5];
        const Image* image;
        uint32_t text;  // into texts_, for DrawText
    };

    void Add(Kind kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0) {
        calls_.push_back({kind, {a0, a1, a2, a3, a4}, nullptr, 0});
    }

    std::vector<Entry> calls_;
    std::vector<std::string> texts_;
    size_t textsUsed_ = 0;
};
