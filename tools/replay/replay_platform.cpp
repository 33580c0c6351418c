#include "tools/replay/replay_platform.h"

#include <utility>

#include "platform/png/picture_file.h"
#include "platform/system/executable_folder.h"

ReplayPlatform::ReplayPlatform(std::unique_ptr<FrameCanvas> canvas) : canvas_(std::move(canvas)) {}
ReplayPlatform::~ReplayPlatform() = default;

Image* ReplayPlatform::LoadImage(const std::string& name, int32_t flags, std::string& why) {
    // The replay keeps the user's current folder for its own paths, so the
    // picture is looked up beside the executable explicitly. Without frames
    // to draw, only the picture's size matters.
    Picture picture;
    const PictureRead read = canvas_ == nullptr ? PictureRead::SizeOnly : PictureRead::Whole;
    if (!LoadPicture(ExecutableFolder(), name, flags, false, read, picture, why)) return nullptr;
    SetImageSize(picture.width, picture.height);
    Image* recorded = ScriptedPlatform::LoadImage(name, flags, why);
    if (canvas_ == nullptr || recorded == nullptr) return recorded;
    return canvas_->MakeImage(std::move(picture.pixels), recorded->handleX, recorded->handleY, why);
}

void ReplayPlatform::Draw(const DrawCall& call) {
    ScriptedPlatform::Draw(call);
    if (canvas_ == nullptr || !(rendering_ || call.SetsState())) return;
    canvas_->Draw(call);
    if (rendering_) rendered_ = true;
}

bool ReplayPlatform::TakeFrame(RgbaImage& picture) {
    if (!rendered_) return false;
    rendered_ = false;
    picture = canvas_->Snapshot();
    return true;
}
