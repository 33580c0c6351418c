// One picture drawn turned into an 800 x 600 frame by SDL's software
// renderer, the way the window draws under Xvfb: the default picture's size
// against a photo's, which covers the whole frame and is drawn from the part
// of its turned copy that reaches it. Milliseconds per picture drawn; the
// program's own figures in its window are picture_size_bench.sh's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rgba_image.h"
#include "platform/sdl/offscreen.h"

namespace {

// A gradient with noise from a small linear generator: no two neighbours
// alike, as in a photo.
RgbaImage Photo(int32_t w, int32_t h) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(static_cast<size_t>(y) * w + x) * 4];
            seed = seed * 1664525u + 1013904223u;
            const int32_t noise = static_cast<int32_t>(seed >> 27) - 16;
            p[0] = static_cast<uint8_t>(40 + 160 * y / h + noise);
            p[1] = static_cast<uint8_t>(60 + 100 * x / w + noise);
            p[2] = static_cast<uint8_t>(120 - 60 * y / h + noise);
            p[3] = 255;
        }
    return img;
}

void BM_TurnedPicture(benchmark::State& state) {
    const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    std::string why;
    auto target = SdlOffscreen::Create(800, 600, why);
    if (target == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    SdlCanvas& canvas = target->Canvas();
    const Image* image = canvas.MakeImage(Photo(w, h), w * 0.5f, h * 0.5f, why);
    if (image == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    canvas.SetBlend(3);
    // Turns one degree apart, as tumbling boxes are, at places across the frame.
    int32_t n = 0;
    for (auto _ : state) {
        canvas.SetRotation(static_cast<float>(n % 360) + 0.3f);
        canvas.DrawImage(image, static_cast<float>(100 + (n * 37) % 600), static_cast<float>(100 + (n * 53) % 400));
        target->Pixel(0, 0);  // the renderer finishes what it has queued
        ++n;
    }
    state.counters["cached_MiB"] = static_cast<double>(canvas.CachedBytes(image)) / (1 << 20);
}

BENCHMARK(BM_TurnedPicture)->Args({22, 22})->Args({640, 480})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

}  // namespace
