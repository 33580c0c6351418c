/*
 * Writes drawn frames as numbered PNG files, an animated GIF, or both. Open must come first, since
 * it creates the GIF writer; Save then takes each picture, and Finish ends the GIF. A null gif_
 * means there is no GIF to write, so Save and Finish pass over it.
 */
#include "tools/replay/frame_output.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/frame_step.h"
#include "platform/png/png_encode.h"
#include "tools/common/gif_encode.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

}  // namespace

// An interval below 1 becomes 1, because Wanted divides by every_.
FrameOutput::FrameOutput(std::string pngDir, std::string gifPath, int32_t every)
    : pngDir_(std::move(pngDir)), gifPath_(std::move(gifPath)), every_(every < 1 ? 1 : every) {}

// Defined here, where GifWriter is a complete type; gif_ cannot delete a type the header only
// declares.
FrameOutput::~FrameOutput() = default;

bool FrameOutput::Open(std::string& why) {
    if (!pngDir_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(pngDir_, ec);
        if (ec) {
            why = "cannot make the folder " + pngDir_ + ": " + ec.message();
            return false;
        }
    }
    if (!gifPath_.empty()) {
        gif_ = std::make_unique<GifWriter>();
        std::string reason;
        if (!gif_->Open(gifPath_, kWidth, kHeight, reason)) {
            why = "cannot write the GIF " + gifPath_ + ": " + reason;
            gif_.reset();
            return false;
        }
    }
    return true;
}

bool FrameOutput::Save(int32_t frame, const RgbaImage& picture, std::string& why) {
    if (!pngDir_.empty()) {
        char name[32];
        // At least six digits, so names sort in frame order up to 999999; the longest int32_t
        // still fits the buffer.
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        if (!SavePngFile(picture, pngDir_ + name, why)) return false;
    }
    if (gif_ != nullptr) {
        std::string reason;
        if (!gif_->AddFrame(picture.pixels, PixelLayout::Rgba, FrameStepMs * every_, reason)) {
            why = "cannot write the GIF " + gifPath_ + ": " + reason;
            gif_.reset();
            return false;
        }
    }
    return true;
}

bool FrameOutput::Finish(std::string& why) {
    if (gif_ == nullptr) return true;
    std::string reason;
    const bool done = gif_->Finish(reason);
    gif_.reset();
    if (!done) why = "cannot write the GIF " + gifPath_ + ": " + reason;
    return done;
}
