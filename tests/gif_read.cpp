/*
 * Decodes a whole GIF with giflib and replays it onto one RGBA canvas, keeping a copy of that
 * canvas for every frame. LoadGifFile opens and slurps the file, takes the loop count from the
 * extension blocks and hands the decoded images to Compose, which applies each frame's disposal
 * before the next one is drawn. A failure comes back as false with a reason in `why`, and the
 * caller's animation is replaced only once the last frame has succeeded.
 */
#include "tests/gif_read.h"

#include <gif_lib.h>

#include <cstring>
#include <new>

namespace {

// Closes the handle on every way out of LoadGifFile, early returns and exceptions included. A
// failed open leaves it null, and then there is nothing to close.
struct Closer {
    GifFileType* gif;
    ~Closer() {
        int ignored = 0;
        if (gif != nullptr) DGifCloseFile(gif, &ignored);
    }
};

std::string Message(int error) {
    const char* m = GifErrorString(error);
    return m != nullptr ? m : "cannot read the GIF";
}

// The loop count of a NETSCAPE2.0 (or ANIMEXTS1.0) block among `blocks`.
std::optional<int32_t> LoopCount(const ExtensionBlock* blocks, int count) {
    // The name and its data are neighbouring blocks, so the loop looks at pairs and stops one
    // short of the end. With fewer than two blocks it finds nothing.
    for (int i = 0; i + 1 < count; ++i) {
        const ExtensionBlock& id = blocks[i];
        const ExtensionBlock& data = blocks[i + 1];
        if (id.Function != APPLICATION_EXT_FUNC_CODE || id.ByteCount != 11) continue;
        if (std::memcmp(id.Bytes, "NETSCAPE2.0", 11) != 0 && std::memcmp(id.Bytes, "ANIMEXTS1.0", 11) != 0) continue;
        if (data.Function != CONTINUE_EXT_FUNC_CODE || data.ByteCount < 3 || data.Bytes[0] != 1) continue;
        // The count is stored low byte first: data bytes 1, 232, 3 give 232 + 3 * 256 = 1000.
        return int32_t{data.Bytes[1]} | int32_t{data.Bytes[2]} << 8;
    }
    return std::nullopt;
}

void ClearRect(std::vector<uint8_t>& rgba, int32_t screenWidth, const GifFrame& f) {
    for (int32_t y = f.top; y < f.top + f.height; ++y)
        std::memset(rgba.data() + (size_t(y) * size_t(screenWidth) + size_t(f.left)) * 4, 0, size_t(f.width) * 4);
}

bool Compose(const GifFileType* gif, GifAnimation& out, std::string& why) {
    std::vector<uint8_t> screen(size_t(gif->SWidth) * size_t(gif->SHeight) * 4, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        GifFrame f;
        // A frame without a graphics control block ends up with these values: no disposal, no
        // delay and no transparent index.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(const_cast<GifFileType*>(gif), i, &control);
        f.delayCs = control.DelayTime;
        f.transparentIndex = control.TransparentColor;
        f.disposal = control.DisposalMode;
        f.left = d.Left;
        f.top = d.Top;
        f.width = d.Width;
        f.height = d.Height;
        f.localColours = d.ColorMap != nullptr ? d.ColorMap->ColorCount : 0;
        // This must come before any drawing: the pixel loop and ClearRect both compute canvas
        // offsets from the rectangle without checking them again.
        if (d.Left < 0 || d.Top < 0 || d.Width < 0 || d.Height < 0 || d.Left + d.Width > gif->SWidth ||
            d.Top + d.Height > gif->SHeight) {
            why = "frame outside the screen";
            return false;
        }
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        if (map == nullptr) {
            why = "frame has no colour table";
            return false;
        }
        // Taken before the frame is drawn, since drawing overwrites the only other copy of these
        // pixels. Other disposals skip the cost.
        const std::vector<uint8_t> before = f.disposal == DISPOSE_PREVIOUS ? screen : std::vector<uint8_t>{};
        for (int32_t y = 0; y < d.Height; ++y) {
            for (int32_t x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
                if (index == f.transparentIndex) continue;
                if (index >= map->ColorCount) {
                    why = "pixel beyond the colour table";
                    return false;
                }
                uint8_t* p = screen.data() + (size_t(d.Top + y) * size_t(gif->SWidth) + size_t(d.Left + x)) * 4;
                p[0] = map->Colors[index].Red;
                p[1] = map->Colors[index].Green;
                p[2] = map->Colors[index].Blue;
                p[3] = 255;
            }
        }
        // The frame is copied before its disposal, which changes only what the next frame is drawn
        // over.
        f.rgba = screen;
        // What the frame leaves for the next one.
        if (f.disposal == DISPOSE_BACKGROUND) ClearRect(screen, gif->SWidth, f);
        if (f.disposal == DISPOSE_PREVIOUS) screen = before;
        out.frames.push_back(std::move(f));
    }
    return true;
}

}  // namespace

bool LoadGifFile(const std::string& path, GifAnimation& out, std::string& why) {
    int error = 0;
    Closer file{DGifOpenFileName(path.c_str(), &error)};
    if (file.gif == nullptr) {
        why = Message(error);
        return false;
    }
    if (DGifSlurp(file.gif) != GIF_OK) {
        // After a successful open giflib keeps its error in the handle; `error` covers only the
        // open itself.
        why = Message(file.gif->Error);
        return false;
    }
    try {
        GifAnimation a;
        a.width = file.gif->SWidth;
        a.height = file.gif->SHeight;
        a.globalColours = file.gif->SColorMap != nullptr ? file.gif->SColorMap->ColorCount : 0;
        // The loop block sits before the first image, so giflib files it with that image.
        if (file.gif->ImageCount > 0) {
            const SavedImage& first = file.gif->SavedImages[0];
            a.loops = LoopCount(first.ExtensionBlocks, first.ExtensionBlockCount);
        }
        if (!a.loops) a.loops = LoopCount(file.gif->ExtensionBlocks, file.gif->ExtensionBlockCount);
        if (!Compose(file.gif, a, why)) return false;
        // Everything was built in the local `a`, so a failed load leaves `out` as it was.
        out = std::move(a);
        return true;
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
}
