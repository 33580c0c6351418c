#pragma once
// PNG decoding to 8-bit RGBA with libpng.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/rgba_image.h"

// Images larger than this on either side are refused before any pixel is decoded.
inline constexpr uint32_t MaxPngSide = 16384;

// The platform's default image flags: pixels of pure black (0, 0, 0) get
// alpha 0 in an image without alpha channel and without tRNS. Black is judged
// on the 8-bit result, after 16-bit samples lose their low byte. Any other
// flags value keys nothing, and an image with alpha or tRNS always keeps its
// own alpha.
inline constexpr int32_t PngKeyBlack = ImageDefaultFlags;

// Bytes from the start of a PNG file up to the end of the size in its header.
inline constexpr size_t PngHeaderBytes = 24;

// The size the header states, from the first PngHeaderBytes of the data
// alone, before anything is decoded; false when they are not a PNG
// signature and header.
bool PngStatedSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height);

// Decodes every colour type and bit depth (palette, grey, grey + alpha, RGB,
// RGBA, 16-bit, interlaced, tRNS). With the default flags (-1), pure black
// turns transparent in an image that has no alpha channel and no tRNS.
// Returns false with a short reason in `why`; never crashes on bad input.
// Reasons: "file is empty", "not a PNG file", "truncated", "image too large
// (WxH)", "corrupt data: <libpng's message>", "out of memory". On failure
// `out` is left as it was.
bool DecodePng(const uint8_t* data, size_t size, int32_t flags, RgbaImage& out, std::string& why);

// Reads the file and decodes it; the reason names what failed (unreadable,
// not a PNG, truncated, ...), not the path. Besides DecodePng's reasons:
// "is a directory", "not a regular file", "file is too large",
// "cannot read file: broken symbolic link", "cannot read file: <system error>".
bool LoadPngFile(const std::string& path, int32_t flags, RgbaImage& out, std::string& why);
