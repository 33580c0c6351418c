/*
 * Supplies the two ways a replay gets drawn: frames painted on an in-memory canvas, or the session
 * played in a window. OffscreenCanvas owns its SdlOffscreen and hands every call on to it.
 */
#include "tools/replay/drawn/sdl_drawing.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/sdl/offscreen.h"
#include "tools/replay/drawn/replay_window.h"

namespace {

class OffscreenCanvas final : public FrameCanvas {
public:
    explicit OffscreenCanvas(std::unique_ptr<SdlOffscreen> offscreen) : offscreen_(std::move(offscreen)) {}

    void Draw(const DrawCall& call) override { offscreen_->Canvas().Draw(call); }
    Image* MakeImage(RgbaImage pixels, float handleX, float handleY, std::string& why) override {
        return offscreen_->Canvas().MakeImage(std::move(pixels), handleX, handleY, why);
    }
    RgbaImage Snapshot() override { return offscreen_->Snapshot(); }

private:
    std::unique_ptr<SdlOffscreen> offscreen_;
};

std::unique_ptr<FrameCanvas> MakeOffscreenCanvas(std::string& why) {
    std::unique_ptr<SdlOffscreen> offscreen = SdlOffscreen::Create(800, 600, why);
    if (offscreen == nullptr) return nullptr;
    return std::make_unique<OffscreenCanvas>(std::move(offscreen));
}

}  // namespace

const ReplayDrawing& SdlReplayDrawing() {
    // The field's type picks the ReplayInWindow overload without an observer. The table is built
    // on the first call and lives until exit, so callers may keep the reference.
    static const ReplayDrawing drawing{MakeOffscreenCanvas, ReplayInWindow};
    return drawing;
}
