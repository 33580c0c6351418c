/*
 * Hands calls to a wrapped platform through two references: one for input, timing, setup and Flip,
 * the other for drawing. With the first constructor both lead to the same platform; with the
 * second, drawing is diverted while the rest still reaches the inner one. Neither object is owned,
 * so both must outlive the wrapper.
 */
#pragma once
// A platform that wraps another and passes every call on to it; a wrapper
// overrides only the calls it changes. The drawing calls may go to a sink
// of their own instead.

#include <cstdint>
#include <string>

#include "platform/platform.h"

class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& inner) : inner_(inner), draws_(inner) {}
    ForwardingPlatform(Platform& inner, DrawSink& draws) : inner_(inner), draws_(draws) {}

    bool Start(std::string& why) override { return inner_.Start(why); }
    bool CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags,
                        std::string& why) override {
        return inner_.CreateGraphics(width, height, depth, hertz, flags, why);
    }
    void AutoCentreHandles(int32_t on) override { inner_.AutoCentreHandles(on); }
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override {
        return inner_.LoadImage(name, flags, why);
    }
    // Goes to the inner platform even when drawing has its own sink, so that sink is not told here
    // that a frame ended.
    void Flip(int32_t sync) override { inner_.Flip(sync); }
    // The named drawing calls of DrawSink all end in Draw, so this one override diverts or passes
    // on every one of them.
    void Draw(const DrawCall& call) override { draws_.Draw(call); }
    int32_t KeyHits(int32_t key) override { return inner_.KeyHits(key); }
    int32_t KeyIsDown(int32_t key) override { return inner_.KeyIsDown(key); }
    int32_t MouseIsDown(int32_t button) override { return inner_.MouseIsDown(button); }
    int32_t MouseX() override { return inner_.MouseX(); }
    int32_t MouseY() override { return inner_.MouseY(); }
    int32_t Millis() override { return inner_.Millis(); }
    Timer* CreateTimer(double hertz) override { return inner_.CreateTimer(hertz); }
    void SeedRandom(int32_t seed) override { inner_.SeedRandom(seed); }
    double RandomRange(double lo, double hi) override { return inner_.RandomRange(lo, hi); }

protected:
    Platform& Inner() { return inner_; }

private:
    Platform& inner_;
    DrawSink& draws_;
};
