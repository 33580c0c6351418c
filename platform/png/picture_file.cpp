/*
 * Loads PNG pictures in two steps, so that an oversized one costs only a short read. ReadHeader
 * takes the stated size from the first bytes; only when that does not settle the matter, or when
 * pixels are wanted, does LoadPngFile read and decode the whole file. LoadPicture picks between
 * the two ways by its `read` argument and hands over a finished Picture only on success.
 */
#include "platform/png/picture_file.h"

#include <utility>
#include <vector>

#include "platform/system/file_bytes.h"
#include "platform/platform.h"
#include "platform/png/png_decode.h"

namespace {

// Unclear covers an unreadable or short file, one that is not a PNG, and a side of 0. It is no
// refusal: callers go on to LoadPngFile, which finds the reason.
enum class Header { Drawable, TooLarge, Unclear };

// What the file's header says of its size; the reason when it is too large.
Header ReadHeader(const std::string& path, uint32_t& width, uint32_t& height, std::string& why) {
    std::vector<uint8_t> start;
    std::string unused;
    if (!ReadFileStart(path, PngHeaderBytes, start, unused) || !PngStatedSize(start.data(), start.size(), width, height))
        return Header::Unclear;
    // A side of exactly 8192 passes; 8193 x 10 is refused.
    if (width > MaxPictureSide || height > MaxPictureSide) {
        why = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
              std::to_string(MaxPictureSide) + " x " + std::to_string(MaxPictureSide) + " can be drawn";
        return Header::TooLarge;
    }
    return width > 0 && height > 0 ? Header::Drawable : Header::Unclear;
}

}  // namespace

bool LoadPictureFile(const std::string& path, int32_t flags, RgbaImage& out, std::string& why) {
    uint32_t w = 0, h = 0;
    if (ReadHeader(path, w, h, why) == Header::TooLarge) return false;
    return LoadPngFile(path, flags, out, why);
}

bool ReadPictureSize(const std::string& path, int32_t flags, int32_t& width, int32_t& height, std::string& why) {
    uint32_t w = 0, h = 0;
    switch (ReadHeader(path, w, h, why)) {
        case Header::TooLarge: return false;
        case Header::Drawable:
            // Drawable sides lie in 1 to 8192, so they fit int32_t.
            width = static_cast<int32_t>(w);
            height = static_cast<int32_t>(h);
            return true;
        case Header::Unclear: break;
    }
    RgbaImage decoded;
    if (!LoadPngFile(path, flags, decoded, why)) return false;
    width = decoded.width;
    height = decoded.height;
    return true;
}

bool LoadPicture(const std::string& folder, const std::string& name, int32_t flags, bool centred, PictureRead read,
                 Picture& out, std::string& why) {
    const std::string path = folder + "/" + name;
    Picture picture;
    const bool read_ok = read == PictureRead::SizeOnly
                             ? ReadPictureSize(path, flags, picture.width, picture.height, why)
                             : LoadPictureFile(path, flags, picture.pixels, why);
    if (!read_ok) {
        why = "cannot load \"" + name + "\" from " + folder + ": " + why;
        return false;
    }
    // ReadPictureSize has already filled the size; a whole read leaves it only in `pixels`.
    if (read == PictureRead::Whole) {
        picture.width = picture.pixels.width;
        picture.height = picture.pixels.height;
    }
    if (centred) {
        // A picture 5 pixels wide gets handle 2.5; uncentred ones keep 0.
        picture.handleX = CentredHandle(picture.width);
        picture.handleY = CentredHandle(picture.height);
    }
    out = std::move(picture);
    return true;
}
