// The world digest a recording takes after every frame, on worlds of 500 to
// 8000 boxes, beside the least any digest must do (read every stored value
// once) and a full copy of the registries (what checking the state without a
// digest would keep per frame).

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <string>

#include "app/frame_loop.h"
#include "app/spawner.h"
#include "session/world_digest.h"
#include "app/world_reset.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "platform/platform.h"
#include "render/physics_image.h"

namespace {

Image picture;

// The records a session of `boxes` boxes holds, in creation order. Where the
// boxes are does not change what the digest costs.
void MakeWorld(int boxes) {
    ResetWorld();
    for (int i = 0; i < 6; ++i) Verlet::Create(100.0f * float(i), 500.0f, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f, 0.0f);
    BoxImage = &picture;
    for (int i = 0; i < boxes; ++i) {
        BoxCounter = BoxCounter + 1;
        SpawnBody(22.4f + 31.5f * float(i % 24), 557.0f - 1.5f * float(i / 24), 1.0f + float(i % 19), BoxCounter);
    }
    NearestVerlet = &VerletList[VerletList.size() / 2];
}

void Counters(benchmark::State& state) {
    state.counters["particles"] = double(VerletList.size());
    state.counters["constraints"] = double(ConstraintList.size());
    state.counters["sprites"] = double(PhysicsImageList.size());
}

void BM_Digest(benchmark::State& state) {
    MakeWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DigestWorld());
    Counters(state);
}

uint32_t Word(float f) { return std::bit_cast<uint32_t>(f); }
uint32_t Word(int32_t i) { return static_cast<uint32_t>(i); }
uint32_t Word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Every stored value read once and summed; no hashing, no indices.
void BM_ReadOnce(benchmark::State& state) {
    MakeWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const Verlet& v : VerletList) {
            sum += Word(v.X) + Word(v.Y) + Word(v.OX) + Word(v.OY) + Word(v.VX) + Word(v.VY) + Word(v.Siz) +
                   Word(v.Collided) + Word(v.ID) + Word(v.mass) + Word(v.active) + Word(v.fricap) + Word(v.friccr) +
                   Word(v.done);
        }
        for (const Constraint& c : ConstraintList) sum += Word(c.v1) + Word(c.v2) + Word(c.Length) + Word(c.Elasticity);
        for (const PhysicsImage& s : PhysicsImageList) {
            sum += Word(s.c) + Word(s.rotationoffset) + Word(s.image) + Word(s.alph) + Word(s.r) + Word(s.g) +
                   Word(s.b) + Word(s.sclx) + Word(s.scly) + Word(s.blend);
        }
        benchmark::DoNotOptimize(sum);
    }
    Counters(state);
}

void BM_CopyRegistries(benchmark::State& state) {
    MakeWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::deque<Verlet> verlets(VerletList);
        std::deque<Constraint> constraints(ConstraintList);
        std::deque<PhysicsImage> sprites(PhysicsImageList);
        benchmark::DoNotOptimize(verlets);
        benchmark::DoNotOptimize(constraints);
        benchmark::DoNotOptimize(sprites);
    }
    Counters(state);
}

// The digest line of a frame, written and read back.
void BM_DigestLine(benchmark::State& state) {
    MakeWorld(2000);
    const WorldDigest d = DigestWorld();
    for (auto _ : state) {
        WorldDigest back;
        std::string why;
        benchmark::DoNotOptimize(ParseDigest(FormatDigest(d), back, why));
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int boxes : {500, 2000, 8000}) b->Arg(boxes);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Digest)->Apply(Sizes);
BENCHMARK(BM_ReadOnce)->Apply(Sizes);
BENCHMARK(BM_CopyRegistries)->Apply(Sizes);
BENCHMARK(BM_DigestLine)->Unit(benchmark::kMicrosecond);

}  // namespace
