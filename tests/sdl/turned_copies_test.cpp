// Turned copies on SDL's software renderer: turned as SDL turns pictures,
// kept within their bound of bytes, and a picture too large to keep whole
// drawn from the parts of its copies that reach the target, the same pixels
// as from the whole copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rgba_image.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/turned_raster.h"
#include "tests/sdl/canvas_helpers.h"
#include "tests/test_random.h"

namespace {

// Colours and alpha of every kind: clear, opaque and between, in runs and
// apart, so that filtering mixes all of them along every edge.
RgbaImage Speckled(int32_t w, int32_t h, uint32_t seed) {
    TestRandom random(seed);
    RgbaImage img = Filled(w, h, 0, 0, 0, 0);
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) img.pixels[i + c] = static_cast<uint8_t>(random.Below(256));
        const uint32_t kind = random.Below(4);
        img.pixels[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(random.Below(256));
    }
    return img;
}

struct Placed {
    float x, y;
};

struct Tint {
    int32_t r, g, b;
    float alpha;
};

// A backdrop that shows what blending lets through, then the picture at each
// place, turned by `rotation`.
RgbaImage Drawn(SdlOffscreen& target, const Image* image, float rotation, const std::vector<Placed>& places,
                const Tint& tint) {
    SdlCanvas& canvas = target.Canvas();
    canvas.Cls();
    canvas.SetRotation(0.0f);
    canvas.SetBlend(3);
    canvas.SetAlpha(1.0f);
    canvas.SetColor(40, 160, 90);
    canvas.DrawRect(0.0f, 0.0f, static_cast<float>(target.Width()), static_cast<float>(target.Height()) / 2.0f);
    canvas.SetColor(tint.r, tint.g, tint.b);
    canvas.SetAlpha(tint.alpha);
    canvas.SetRotation(rotation);
    for (const Placed& p : places) canvas.DrawImage(image, p.x, p.y);
    return target.Snapshot();
}

// The first pixel that differs, or "" when none does.
std::string FirstDifference(const RgbaImage& got, const RgbaImage& want) {
    if (got.width != want.width || got.height != want.height) return "the frames differ in size";
    for (size_t i = 0; i < got.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (got.pixels[i + c] == want.pixels[i + c]) continue;
            const size_t at = i / 4;
            return "pixel (" + std::to_string(at % got.width) + ", " + std::to_string(at / got.width) + ") channel " +
                   std::to_string(c) + ": " + std::to_string(got.pixels[i + c]) + " against " +
                   std::to_string(want.pixels[i + c]) + " wanted";
        }
    }
    return "";
}

std::unique_ptr<SdlOffscreen> Target(int32_t w, int32_t h, size_t turnedBytes) {
    std::string why;
    CanvasCacheBounds bounds;
    bounds.turnedBytes = turnedBytes;
    auto target = SdlOffscreen::Create(w, h, why, SdlCanvas::Path::TurnedCopies, bounds);
    EXPECT_NE(target, nullptr) << why;
    return target;
}

}  // namespace

// A cache with room for nothing draws every picture from parts of its copies;
// a roomy one from whole copies, as SDL turns them. Every whole degree, every
// size from a pixel up, odd and even, handles centred and not, at places that
// reach past each edge of the target and lie between pixels, plain and tinted.
TEST(TurnedCopies, PartsOfCopiesDrawThePixelsOfWholeCopies) {
    struct Picture {
        int32_t w, h;
        float hx, hy;
    };
    const Picture pictures[] = {{1, 1, 0.5f, 0.5f},   {2, 3, 1.0f, 1.5f},     {5, 4, 2.5f, 2.0f},
                                {22, 22, 11.0f, 11.0f}, {37, 15, 18.5f, 7.5f}, {64, 40, 3.25f, 37.0f}};
    const std::vector<Placed> places = {{30.0f, 24.0f}, {-3.7f, 5.6f}, {61.2f, 44.9f}, {12.5f, -2.25f},
                                        {50.0f, 47.5f}};
    const Tint tints[] = {{255, 255, 255, 1.0f}, {200, 120, 40, 0.6f}};
    auto whole = Target(64, 48, size_t{256} << 20);
    auto parts = Target(64, 48, 0);
    ASSERT_TRUE(whole && parts);
    uint32_t seed = 1;
    for (const Picture& p : pictures) {
        std::string why;
        const RgbaImage pixels = Speckled(p.w, p.h, seed++);
        const Image* fromWhole = whole->Canvas().MakeImage(pixels, p.hx, p.hy, why);
        const Image* fromParts = parts->Canvas().MakeImage(pixels, p.hx, p.hy, why);
        ASSERT_TRUE(fromWhole && fromParts) << why;
        for (int32_t degrees = 0; degrees < 360; ++degrees) {
            // Any turn that is not 0 draws from a copy, even the near-zero one.
            const float rotation = degrees == 0 ? 0.3f : static_cast<float>(degrees) - 0.2f;
            for (const Tint& tint : tints) {
                const RgbaImage want = Drawn(*whole, fromWhole, rotation, places, tint);
                const RgbaImage got = Drawn(*parts, fromParts, rotation, places, tint);
                ASSERT_EQ(FirstDifference(got, want), "")
                    << p.w << "x" << p.h << " picture turned " << rotation << " degrees, tint alpha " << tint.alpha;
            }
        }
        EXPECT_GT(whole->Canvas().CachedBytes(fromWhole), 0u);
        EXPECT_EQ(parts->Canvas().CachedBytes(fromParts), 0u);
    }
}

// Turned copies against SDL turning the picture anew for every draw (the
// canvas's path of one call each), on whole pixels, where the two place it
// alike: the same pixels at every whole turn, from whole copies and from parts.
// The pictures are opaque, so that only the turning could tell the two apart:
// SDL blends a picture and a copy of another pixel layout with other rounding.
TEST(TurnedCopies, TurnAsSdlTurnsThePictureForEachDraw) {
    struct Picture {
        int32_t w, h;
        float hx, hy;
    };
    const Picture pictures[] = {{2, 3, 1.0f, 1.0f}, {22, 22, 11.0f, 11.0f}, {37, 15, 18.0f, 7.0f},
                                {64, 40, 3.0f, 37.0f}};
    const std::vector<Placed> places = {{30.0f, 24.0f}, {-4.0f, 5.0f}, {60.0f, 45.0f}};
    const Tint plain{255, 255, 255, 1.0f};
    std::string why;
    auto each = SdlOffscreen::Create(64, 48, why, SdlCanvas::Path::Each);
    ASSERT_NE(each, nullptr) << why;
    for (const size_t bound : {size_t{256} << 20, size_t{0}}) {
        auto copies = Target(64, 48, bound);
        ASSERT_TRUE(copies);
        uint32_t seed = 50;
        for (const Picture& p : pictures) {
            RgbaImage pixels = Speckled(p.w, p.h, seed++);
            for (size_t i = 3; i < pixels.pixels.size(); i += 4) pixels.pixels[i] = 255;
            const Image* fromEach = each->Canvas().MakeImage(pixels, p.hx, p.hy, why);
            const Image* fromCopies = copies->Canvas().MakeImage(pixels, p.hx, p.hy, why);
            ASSERT_TRUE(fromEach && fromCopies) << why;
            // 360 is a whole turn: SDL copies the picture unturned, as the copy at 0 degrees holds it.
            for (int32_t degrees = 1; degrees <= 360; ++degrees) {
                const float rotation = static_cast<float>(degrees);
                ASSERT_EQ(FirstDifference(Drawn(*copies, fromCopies, rotation, places, plain),
                                          Drawn(*each, fromEach, rotation, places, plain)),
                          "")
                    << p.w << "x" << p.h << " picture turned " << degrees << " degrees, bound " << bound;
            }
        }
    }
}

// A picture opaque over the whole target hides all drawn before it: such a
// draw is held back, and dropped when the next one covers the target too.
// The frames are those SDL draws when it turns the picture for every draw.
// A clear pixel where the target's pixels sample the picture, or a tint
// that lets the pixels below show, holds nothing back; their pixels are not
// all opaque, which SDL blends with other rounding when it turns the picture
// itself, so the frames drawn from parts are held to those from whole copies.
TEST(TurnedCopies, PicturesHiddenUnderOpaqueOnesAreNotDrawn) {
    struct Case {
        const char* name;
        bool clearPixel;
        float alpha;
        uint64_t hidden;  // per frame
    };
    const Case cases[] = {{"opaque", false, 1.0f, 2}, {"a clear pixel", true, 1.0f, 0}, {"tinted", false, 0.8f, 0}};
    for (const Case& c : cases) {
        RgbaImage pixels = Speckled(200, 160, 77);
        for (size_t i = 3; i < pixels.pixels.size(); i += 4) pixels.pixels[i] = 255;
        if (c.clearPixel) pixels.pixels[(static_cast<size_t>(80) * 200 + 100) * 4 + 3] = 0;
        std::string why;
        std::unique_ptr<SdlOffscreen> each = SdlOffscreen::Create(64, 48, why, SdlCanvas::Path::Each);
        std::unique_ptr<SdlOffscreen> whole = Target(64, 48, size_t{256} << 20), parts = Target(64, 48, 0);
        ASSERT_TRUE(each && whole && parts) << why;
        SdlOffscreen& reference = c.hidden > 0 ? *each : *whole;
        const auto frame = [&](SdlOffscreen& target, const Image* image, int32_t first) {
            SdlCanvas& canvas = target.Canvas();
            canvas.Cls();
            canvas.SetBlend(3);
            canvas.SetColor(40, 160, 90);
            canvas.SetAlpha(1.0f);
            canvas.SetRotation(0.0f);
            canvas.DrawRect(0.0f, 0.0f, 64.0f, 24.0f);
            canvas.SetColor(255, 255, 255);
            canvas.SetAlpha(c.alpha);
            // The last two alike: where a picture is clear, the one below it shows.
            const Placed places[] = {{32.0f, 24.0f}, {20.0f, 30.0f}, {40.0f, 20.0f}, {40.0f, 20.0f}};
            for (int32_t i = 0; i < 4; ++i) {
                // From 1 to 360: SDL turns by other sines past a whole turn.
                canvas.SetRotation(static_cast<float>((first + 37 * i - 1) % 360 + 1));
                canvas.DrawImage(image, places[i].x, places[i].y);
                if (i == 2) canvas.DrawText("A1", 3.0f, 3.0f);
            }
            return target.Snapshot();
        };
        const Image* wanted = reference.Canvas().MakeImage(pixels, 100.0f, 80.0f, why);
        ASSERT_NE(wanted, nullptr) << why;
        for (SdlOffscreen* target : {whole.get(), parts.get()}) {
            const Image* image = target->Canvas().MakeImage(pixels, 100.0f, 80.0f, why);
            ASSERT_NE(image, nullptr) << why;
            const uint64_t before = target->Canvas().HiddenDraws();
            int32_t frames = 0;
            for (int32_t first = 1; first < 360; first += 23, ++frames)
                ASSERT_EQ(FirstDifference(frame(*target, image, first), frame(reference, wanted, first)), "")
                    << c.name << ", first turn " << first;
            EXPECT_EQ(target->Canvas().HiddenDraws() - before, c.hidden * frames) << c.name;
        }
    }
}

// A picture many times the target's size, the case the parts are for: only
// what reaches the target is made, by the helper threads in bands, and it is
// what the whole copy shows there.
TEST(TurnedCopies, APictureLargerThanTheCacheIsDrawnAsFromItsWholeCopy) {
    const RgbaImage pixels = Speckled(900, 700, 99);
    auto whole = Target(400, 300, size_t{1} << 30);
    auto parts = Target(400, 300, size_t{4} << 20);
    ASSERT_TRUE(whole && parts);
    std::string why;
    const Image* fromWhole = whole->Canvas().MakeImage(pixels, 450.0f, 350.0f, why);
    const Image* fromParts = parts->Canvas().MakeImage(pixels, 450.0f, 350.0f, why);
    ASSERT_TRUE(fromWhole && fromParts) << why;
    const std::vector<Placed> places = {{200.0f, 150.0f}, {-300.5f, 610.25f}};
    for (const float rotation : {0.4f, 33.0f, 90.0f, 181.0f, 270.0f, 317.6f}) {
        const Tint plain{255, 255, 255, 1.0f};
        EXPECT_EQ(FirstDifference(Drawn(*parts, fromParts, rotation, places, plain),
                                  Drawn(*whole, fromWhole, rotation, places, plain)),
                  "")
            << "turned " << rotation;
    }
    EXPECT_EQ(parts->Canvas().CachedBytes(fromParts), 0u);
}

// Whatever the turns drawn, the whole copies kept stay within the bound, and
// the copies in use are still kept.
TEST(TurnedCopies, KeepTheirBytesWithinTheBound) {
    const RgbaImage pixels = Speckled(40, 30, 7);
    for (const size_t bound : {size_t{0}, size_t{100000}, size_t{400000}, size_t{64} << 20}) {
        auto target = Target(64, 48, bound);
        ASSERT_TRUE(target);
        std::string why;
        const Image* image = target->Canvas().MakeImage(pixels, 20.0f, 15.0f, why);
        ASSERT_NE(image, nullptr) << why;
        target->Canvas().SetBlend(3);
        size_t most = 0;
        for (int32_t round = 0; round < 2; ++round) {
            for (int32_t degrees = 1; degrees < 360; degrees += 7) {
                target->Canvas().SetRotation(static_cast<float>(degrees));
                target->Canvas().DrawImage(image, 32.0f, 24.0f);
                const size_t held = target->Canvas().CachedBytes(image);
                EXPECT_LE(held, bound) << "bound " << bound << ", turned " << degrees;
                most = std::max(most, held);
            }
        }
        // A copy of this picture takes about 10 kB: the roomy bounds keep some.
        EXPECT_EQ(most > 0, bound >= 100000) << "bound " << bound;
    }
}

// Solid drawing's textures, one per alpha, stay within their own bound, but
// for the one in use when it alone is larger.
TEST(SolidTextures, KeepTheirBytesWithinTheBound) {
    const RgbaImage pixels = Speckled(40, 30, 8);
    const size_t one = pixels.pixels.size();
    for (const size_t bound : {size_t{0}, one * 3, one * 300}) {
        std::string why;
        CanvasCacheBounds bounds;
        bounds.solidBytes = bound;
        auto target = SdlOffscreen::Create(64, 48, why, SdlCanvas::Path::Each, bounds);
        ASSERT_NE(target, nullptr) << why;
        const Image* image = target->Canvas().MakeImage(pixels, 20.0f, 15.0f, why);
        ASSERT_NE(image, nullptr) << why;
        target->Canvas().SetBlend(1);
        for (int32_t alpha = 128; alpha < 256; alpha += 3) {
            target->Canvas().SetAlpha(static_cast<float>(alpha) / 255.0f);
            target->Canvas().DrawImage(image, 32.0f, 24.0f);
            EXPECT_LE(target->Canvas().CachedBytes(image), std::max(bound, one)) << "bound " << bound;
        }
    }
}

// The part of a copy asked for past the copy's edges is clear there.
TEST(TurnedRaster, IsClearPastTheCopy) {
    const RgbaImage pixels = Filled(6, 4, 10, 20, 30, 255);
    for (const int32_t degrees : {0, 45, 90, 200}) {
        const TurnedRaster raster(pixels, 3.0f, 2.0f, degrees);
        const TurnedFrame& f = raster.Frame();
        const int32_t w = f.width + 6, h = f.height + 6;
        std::vector<uint32_t> out(static_cast<size_t>(w) * h, 1u);
        raster.Fill(-3, -3, w, h, out.data(), w);
        int32_t opaque = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t word = out[static_cast<size_t>(y) * w + x];
                const bool inside = x >= 3 && y >= 3 && x < f.width + 3 && y < f.height + 3;
                if (!inside) {
                    EXPECT_EQ(word, 0u) << degrees << " degrees, (" << x << ", " << y << ")";
                }
                if (word == 0xff0a141eu) ++opaque;
            }
        // The picture's inner pixels keep their colour whatever the turn.
        EXPECT_GE(opaque, 4) << degrees << " degrees";
    }
}
