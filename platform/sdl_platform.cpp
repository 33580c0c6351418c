/*
 * Supplies a Platform that opens no window and draws nothing. Start fails with a reason, the
 * drawing and setting calls do nothing, and the calls that would make an image or a timer return
 * nullptr.
 */
#include "platform/sdl_platform.h"

// Placeholder until the SDL2 back end lands.
namespace {
class Unavailable final : public Platform {
public:
    // Fails on each call, so a caller that stops on false gets the reason in `why` and never
    // reaches the rest.
    bool Start(std::string& why) override {
        why = "no window back end built";
        return false;
    }
    bool CreateGraphics(int32_t, int32_t, int32_t, int32_t, int32_t, std::string&) override { return false; }
    void AutoCentreHandles(int32_t) override {}
    Image* LoadImage(const std::string&, int32_t, std::string&) override { return nullptr; }
    void Cls() override {}
    void Flip(int32_t) override {}
    void SetColor(int32_t, int32_t, int32_t) override {}
    void SetAlpha(float) override {}
    void SetBlend(int32_t) override {}
    void SetRotation(float) override {}
    void SetScale(float, float) override {}
    void DrawImage(const Image*, float, float, int32_t) override {}
    void DrawRect(float, float, float, float) override {}
    void DrawLine(float, float, float, float, int32_t) override {}
    void DrawText(const std::string&, float, float) override {}
    int32_t KeyHits(int32_t) override { return 0; }
    int32_t KeyIsDown(int32_t) override { return 1; }
    int32_t MouseIsDown(int32_t) override { return 0; }
    int32_t MouseX() override { return 0; }
    int32_t MouseY() override { return 0; }
    int32_t Millis() override { return 0; }
    Timer* CreateTimer(double) override { return nullptr; }
    void SeedRandom(int32_t) override {}
    // The upper bound is ignored: a range of 2 to 5 gives 2 each time.
    double RandomRange(double lo, double) override { return lo; }
};
}  // namespace

// Each call makes a new object, which the caller owns.
std::unique_ptr<Platform> MakeSdlPlatform() { return std::make_unique<Unavailable>(); }
