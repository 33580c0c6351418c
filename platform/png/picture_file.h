#pragma once
// PLATFORM      Any: the picture every back end loads, and the PNG files
//               the tools write.
// LIMITATIONS   PNG only, decoded to 8-bit RGBA; a picture above 8192 on a
//               side is refused from its header, and no PNG above 16384.
// DEPENDENCIES  libpng and zlib; platform/system for reading files.
//
// The picture a platform loads: a PNG file, refused from its header alone
// when it is larger than the platform draws, before the rest is read.

#include <cstdint>
#include <string>

#include "platform/rgba_image.h"

// The largest picture drawn, on either side. Its pixels take 256 MiB, kept
// once in memory and once in the renderer's texture.
inline constexpr uint32_t MaxPictureSide = 8192;

// Decodes the file as LoadPngFile does, with its flags and reasons, but a
// picture wider or taller than MaxPictureSide is refused from its header:
// "the picture is W x H pixels; at most 8192 x 8192 can be drawn".
bool LoadPictureFile(const std::string& path, int32_t flags, RgbaImage& out, std::string& why);

// The size alone, for a platform that draws nothing: from the header, with
// the same refusal. Where the header cannot tell, the file is decoded, for
// LoadPngFile's reason.
bool ReadPictureSize(const std::string& path, int32_t flags, int32_t& width, int32_t& height, std::string& why);

// The program's picture as every platform loads it: `name` in `folder`,
// decoded with `flags` (or, for a platform that draws nothing, its size
// alone), with its handle at its centre when `centred`. On failure `why`
// names the picture and the folder: cannot load "NAME" from FOLDER: REASON.
struct Picture {
    RgbaImage pixels;  // no pixels when only the size was read
    int32_t width = 0;
    int32_t height = 0;
    float handleX = 0.0f;
    float handleY = 0.0f;
};
enum class PictureRead { Whole, SizeOnly };
bool LoadPicture(const std::string& folder, const std::string& name, int32_t flags, bool centred, PictureRead read,
                 Picture& out, std::string& why);
