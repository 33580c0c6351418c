// The canvas's paths to the renderer against what the drawing state says,
// drawn by SDL's software renderer into memory.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "tests/sdl/canvas_helpers.h"

namespace {

using Rgb = SdlOffscreen::Rgb;

// A picture that shows its turn and its mirror: red top left, green top
// right, blue along the bottom.
RgbaImage Quarters() {
    RgbaImage img = Filled(40, 24, 0, 0, 255, 255);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            uint8_t* p = &img.pixels[static_cast<size_t>(y * 40 + x) * 4];
            p[0] = x < 20 ? 255 : 0;
            p[1] = x < 20 ? 0 : 255;
            p[2] = 0;
        }
    return img;
}

// How many pixels a colour channel dominates, and where they lie on average.
struct Patch {
    int area = 0;
    double x = 0.0, y = 0.0;
};

Patch Dominated(SdlOffscreen& target, int channel) {
    Patch patch;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x) {
            const Rgb p = target.Pixel(x, y);
            const int c[3] = {p.r, p.g, p.b};
            if (c[channel] > 128 && c[(channel + 1) % 3] < 100 && c[(channel + 2) % 3] < 100) {
                ++patch.area;
                patch.x += x;
                patch.y += y;
            }
        }
    if (patch.area > 0) patch.x /= patch.area, patch.y /= patch.area;
    return patch;
}

// The patches of Quarters() as the drawing state says a picture is placed:
// local (u, v) from the handle goes to (u sx cos t - v sy sin t, u sx sin t +
// v sy cos t) from the point; a pixel takes the colour found at its centre.
Patch Expected(int channel, double x0, double y0, double degrees, double sx, double sy, int32_t size) {
    const double t = degrees * 3.14159265358979323846 / 180.0;
    Patch patch;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double dx = x + 0.5 - x0, dy = y + 0.5 - y0;
            const double u = (dx * std::cos(t) + dy * std::sin(t)) / sx;
            const double v = (-dx * std::sin(t) + dy * std::cos(t)) / sy;
            if (u < -20.0 || u >= 20.0 || v < -12.0 || v >= 12.0) continue;
            const int colour = v >= 0.0 ? 2 : u < 0.0 ? 0 : 1;
            if (colour != channel) continue;
            ++patch.area;
            patch.x += x;
            patch.y += y;
        }
    if (patch.area > 0) patch.x /= patch.area, patch.y /= patch.area;
    return patch;
}

}  // namespace

// Every path places a turned, scaled or mirrored picture where the drawing
// state says. SDL's software renderer samples turned pictures a little
// differently on each path, up to a pixel along the edges, so each colour's
// patch is held to its expected size and centre within that.
TEST(CanvasPaths, PlaceTurnedScaledAndMirroredPicturesWhereTheStateSays) {
    struct Case {
        const char* name;
        float rotation, sx, sy;
    };
    const Case cases[] = {{"unturned", 0.0f, 1.0f, 1.0f},     {"turned", 33.0f, 1.0f, 1.0f},
                          {"turned back", -120.0f, 1.0f, 1.0f}, {"scaled", 20.0f, 2.0f, 1.5f},
                          {"mirrored", 10.0f, -1.0f, 1.0f},   {"flipped", 0.0f, 1.0f, -2.0f}};
    const SdlCanvas::Path paths[] = {SdlCanvas::Path::Batched, SdlCanvas::Path::TurnedCopies, SdlCanvas::Path::Each};
    constexpr int32_t kSize = 160;
    for (const SdlCanvas::Path path : paths) {
        for (const Case& c : cases) {
            std::string why;
            auto target = SdlOffscreen::Create(kSize, kSize, why, path);
            ASSERT_NE(target, nullptr) << why;
            SdlCanvas& canvas = target->Canvas();
            canvas.Cls();
            Image* image = canvas.MakeImage(Quarters(), 20.0f, 12.0f, why);
            ASSERT_NE(image, nullptr) << why;
            canvas.SetBlend(3);
            canvas.SetRotation(c.rotation);
            canvas.SetScale(c.sx, c.sy);
            canvas.DrawImage(image, 80.0f, 80.0f);
            for (int channel = 0; channel < 3; ++channel) {
                const Patch want = Expected(channel, 80.0, 80.0, c.rotation, c.sx, c.sy, kSize);
                const Patch got = Dominated(*target, channel);
                const std::string what =
                    std::string(c.name) + ", path " + NameOf(path) + ", channel " + std::to_string(channel);
                EXPECT_NEAR(got.area, want.area, want.area / 5) << what;
                EXPECT_NEAR(got.x, want.x, 1.5) << what;
                EXPECT_NEAR(got.y, want.y, 1.5) << what;
            }
        }
    }
}

// Text lies on whole pixels, where every path lights the same ones.
TEST(CanvasPaths, DrawTextAlike) {
    std::vector<Rgb> drawn[3];
    const SdlCanvas::Path paths[] = {SdlCanvas::Path::Each, SdlCanvas::Path::Batched, SdlCanvas::Path::TurnedCopies};
    for (int p = 0; p < 3; ++p) {
        std::string why;
        auto target = SdlOffscreen::Create(80, 20, why, paths[p]);
        ASSERT_NE(target, nullptr) << why;
        target->Canvas().Cls();
        target->Canvas().SetBlend(3);
        target->Canvas().SetColor(200, 100, 50);
        target->Canvas().DrawText("Box 42!", 3, 2);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 80; ++x) drawn[p].push_back(target->Pixel(x, y));
    }
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_EQ(drawn[2], drawn[0]);
}
