#pragma once
// Pictures wholly off the target are not handed to the renderer at all.

#include <cstdint>

struct Image;

// Whether the picture, drawn with its handle at (x, y), scaled by (scaleX,
// scaleY) and turned by any angle, can touch a target of width x height
// pixels. True for anything not a number, which the drawing then refuses.
bool PictureMayShow(const Image& image, double scaleX, double scaleY, double x, double y, int32_t width,
                    int32_t height);
