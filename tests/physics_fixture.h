#pragma once
// A fresh world with a scripted platform installed, for the physics tests.

#include <gtest/gtest.h>

#include <cstdint>

#include "app/world_reset.h"
#include "physics/verlet.h"
#include "platform/platform.h"
#include "platform/scripted/scripted_platform.h"

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UsePlatform(&platform);
        ResetWorld();
    }
    void TearDown() override {
        ResetWorld();
        UsePlatform(nullptr);
    }

    // An active particle at rest.
    static Verlet& Particle(float x, float y, float siz = 5.0f, float mass = 1.0f, int32_t id = 1) {
        return *Verlet::Create(x, y, siz, mass, id, 1, 0.0f, 0.0f, 0.0f);
    }
    // A fixed particle, like a segment end but with a size.
    static Verlet& Fixed(float x, float y, float siz = 0.0f, int32_t id = 0) {
        return *Verlet::Create(x, y, siz, 1.0f, id, 0, 0.0f, 0.0f, 0.0f);
    }

    ScriptedPlatform platform;
};
