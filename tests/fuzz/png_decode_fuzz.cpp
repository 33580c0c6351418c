// Any bytes given to the PNG decoder: a whole RGBA image, or failure with one
// of the documented one-line reasons and the output left as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/png/png_decode.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool KnownReason(const std::string& why) {
    static const char* const kReasons[] = {"file is empty", "not a PNG file", "truncated", "image too large (",
                                           "corrupt data: ", "out of memory"};
    for (const char* r : kReasons)
        if (why.rfind(r, 0) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The last byte picks the flags, so keyed and plain decoding both run.
    const int32_t flags = size > 0 && (data[size - 1] & 1) != 0 ? PngKeyBlack : 0;
    RgbaImage image;
    image.width = 7;
    std::string why;
    if (DecodePng(data, size, flags, image, why)) {
        FUZZ_CHECK(image.width >= 1 && image.width <= int32_t(MaxPngSide), "width %d", image.width);
        FUZZ_CHECK(image.height >= 1 && image.height <= int32_t(MaxPngSide), "height %d", image.height);
        FUZZ_CHECK(image.pixels.size() == size_t(image.width) * size_t(image.height) * 4, "%zu bytes for %dx%d",
                   image.pixels.size(), image.width, image.height);
    } else {
        FUZZ_CHECK(KnownReason(why), "reason '%s'", why.c_str());
        FUZZ_CHECK(why.find('\n') == std::string::npos, "reason '%s'", why.c_str());
        FUZZ_CHECK(image.width == 7 && image.height == 0 && image.pixels.empty(), "output changed on failure");
    }
    return 0;
}
