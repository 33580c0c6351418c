#include "tools/replay/replay_platform.h"

#include "platform/executable_folder.h"
#include "platform/png_decode.h"

ReplayPlatform::ReplayPlatform(std::string pngDir) : pngDir_(std::move(pngDir)) {}
ReplayPlatform::~ReplayPlatform() = default;

Image* ReplayPlatform::LoadImage(const std::string& name, int32_t flags, std::string& why) {
    // The replay keeps the user's current folder for its own paths, so the
    // picture is looked up beside the executable explicitly.
    const std::string folder = ExecutableFolder();
    RgbaImage decoded;
    if (!LoadPngFile(folder + "/" + name, flags, decoded, why)) {
        why = "cannot load \"" + name + "\" from " + folder + ": " + why;
        return nullptr;
    }
    SetImageSize(decoded.width, decoded.height);
    return ScriptedPlatform::LoadImage(name, flags, why);
}

bool ReplayPlatform::SaveFrame(int32_t, std::string&) { return true; }
