/*
 * Runs the program with or without a canvas: draw_ decides whether pictures are read whole and
 * drawn off screen, or only measured. When drawing, Start must come before any picture is loaded
 * or drawn, since it makes the canvas those calls use.
 */
#include "bench/bench_platform.h"

#include <chrono>
#include <utility>

#include "app/frame_loop.h"
#include "platform/system/executable_folder.h"
#include "platform/png/picture_file.h"
#include "platform/sdl/offscreen.h"

namespace {

class NoWait final : public Timer {
public:
    void Wait() override {}
};

}  // namespace

Timer& NoWaitTimer() {
    static NoWait timer;
    return timer;
}

// Call it after StartUp, which puts its own timer in FrameTimer.
void StopFramePacing() { FrameTimer = &NoWaitTimer(); }

BenchPlatform::BenchPlatform(bool draw) : draw_(draw) {}
BenchPlatform::~BenchPlatform() = default;

bool BenchPlatform::Start(std::string& why) {
    // A repeated start keeps the canvas already made.
    if (!draw_ || offscreen_ != nullptr) return true;
    offscreen_ = SdlOffscreen::Create(800, 600, why);
    return offscreen_ != nullptr;
}

Image* BenchPlatform::LoadImage(const std::string& name, int32_t flags, std::string& why) {
    const PictureRead read = draw_ ? PictureRead::Whole : PictureRead::SizeOnly;
    Picture picture;
    if (!LoadPicture(ExecutableFolder(), name, flags, centreHandles_, read, picture, why)) return nullptr;
    if (!draw_) {
        // One Image serves every load without drawing, so a later load overwrites the size and
        // handles behind the pointer returned earlier.
        plain_ = {picture.width, picture.height, picture.handleX, picture.handleY};
        return &plain_;
    }
    return offscreen_->Canvas().MakeImage(std::move(picture.pixels), picture.handleX, picture.handleY, why);
}

void BenchPlatform::Draw(const DrawCall& call) {
    if (draw_) offscreen_->Canvas().Draw(call);
}

void BenchPlatform::Flip(int32_t) {
    // Reading a pixel makes the renderer finish what it has queued.
    if (draw_) offscreen_->Pixel(0, 0);
}

int32_t BenchPlatform::Millis() {
    using namespace std::chrono;
    // Only the low 32 bits are kept, so readings wrap; the overlay takes differences modulo 2^32
    // for this reason.
    return static_cast<int32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Timer* BenchPlatform::CreateTimer(double) { return &NoWaitTimer(); }
