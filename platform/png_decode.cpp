/*
 * Both functions refuse whatever they are given: a fixed reason, false, and the picture left
 * untouched.
 */
#include "platform/png_decode.h"

// Placeholder until the decoder lands.
bool DecodePng(const uint8_t*, size_t, int32_t, RgbaImage&, std::string& why) {
    why = "PNG decoding not built";
    return false;
}
bool LoadPngFile(const std::string&, int32_t, RgbaImage&, std::string& why) {
    why = "PNG decoding not built";
    return false;
}
