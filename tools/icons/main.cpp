// Draws the program's icons from its picture, at the sizes of a desktop's
// icon theme: FOLDER/NxN/apps/NAME.png for each size N, the picture as large
// as fits, centred.
//   make_icons PICTURE NAME FOLDER SIZE...

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/png/png_decode.h"
#include "platform/png/png_encode.h"
#include "platform/area_scale.h"
#include "platform/decimal.h"

namespace {

constexpr int32_t kLargestIcon = 1024;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_icons PICTURE NAME FOLDER SIZE...\n");
        return 2;
    }
    const std::string picture = argv[1];
    const std::string name = argv[2];
    const std::filesystem::path folder = argv[3];
    RgbaImage image;
    std::string why;
    // The picture's own alpha, exactly as the program loads it.
    if (!LoadPngFile(picture, PngKeyBlack, image, why)) {
        std::fprintf(stderr, "make_icons: cannot read the picture %s: %s\n", picture.c_str(), why.c_str());
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        const std::optional<int64_t> parsed = ParseDecimal(argv[i], 1, kLargestIcon);
        if (!parsed) {
            std::fprintf(stderr, "make_icons: %s is not a size in pixels from 1 to %d\n", argv[i], kLargestIcon);
            return 2;
        }
        const int32_t side = static_cast<int32_t>(*parsed);
        const std::string size = std::to_string(side);
        const std::filesystem::path apps = folder / (size + "x" + size) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(apps, ec);
        const std::string path = (apps / (name + ".png")).string();
        if (ec) why = "cannot make its folder: " + ec.message();
        if (ec || !SavePngFile(FitInSquare(image, side), path, why)) {
            std::fprintf(stderr, "make_icons: cannot write the icon %s: %s\n", path.c_str(), why.c_str());
            return 1;
        }
    }
    return 0;
}
