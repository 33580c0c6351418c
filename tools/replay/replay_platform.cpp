#include "tools/replay/replay_platform.h"

#include <utility>

#include "platform/executable_folder.h"
#include "platform/picture_file.h"
#include "platform/sdl_offscreen.h"

ReplayPlatform::ReplayPlatform(bool drawn) : drawn_(drawn) { Forwarding().SetDrawing(false); }
ReplayPlatform::~ReplayPlatform() {
    Forwarding().DrawOn(nullptr);
}

bool ReplayPlatform::Start(std::string& why) {
    if (drawn_) {
        offscreen_ = SdlOffscreen::Create(800, 600, why);
        if (offscreen_ == nullptr) return false;
        Forwarding().DrawOn(&offscreen_->Canvas());
    }
    return ScriptedPlatform::Start(why);
}

Image* ReplayPlatform::LoadImage(const std::string& name, int32_t flags, std::string& why) {
    // The replay keeps the user's current folder for its own paths, so the
    // picture is looked up beside the executable explicitly.
    const std::string folder = ExecutableFolder();
    const std::string path = folder + "/" + name;
    const auto fail = [&]() -> Image* {
        why = "cannot load \"" + name + "\" from " + folder + ": " + why;
        return nullptr;
    };
    // Without frames to draw, only the picture's size matters.
    RgbaImage decoded;
    if (offscreen_ == nullptr) {
        if (!ReadPictureSize(path, flags, decoded.width, decoded.height, why)) return fail();
    } else if (!LoadPictureFile(path, flags, decoded, why)) {
        return fail();
    }
    SetImageSize(decoded.width, decoded.height);
    Image* recorded = ScriptedPlatform::LoadImage(name, flags, why);
    if (offscreen_ == nullptr || recorded == nullptr) return recorded;
    return offscreen_->Canvas().MakeImage(std::move(decoded), recorded->handleX, recorded->handleY, why);
}

void ReplayPlatform::Cls() {
    CanvasPlatform::Cls();
    if (Forwarding().Drawing()) rendered_ = true;
}

bool ReplayPlatform::TakeFrame(RgbaImage& picture) {
    if (!rendered_) return false;
    rendered_ = false;
    picture = offscreen_->Snapshot();
    return true;
}
