/*
 * Boils the world down to 25 words of 32 bits, and writes, reads and compares them. DigestWorld
 * copies the globals and hashes the three registries into a WorldDigest. Words and FromWords turn
 * that struct into a flat array and back, and formatting, parsing and comparing all work on the
 * array, so they share one order of values. KindAt tells from a value's place in the array how it
 * is written and read.
 */
#include "session/world_digest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/frame_loop.h"
#include "app/overlay.h"
#include "session/registry_index.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "platform/decimal.h"
#include "render/physics_image.h"

// A name's place here is the index of its value in Words and FromWords: 0 to 8 the globals, 9 to
// 22 the particle fields, 23 and 24 the constraints and sprites. A value moved or added here has
// to move there too, and in the lists that HashVerlets and KindAt go by.
const std::array<std::string_view, DigestFieldCount> DigestFieldNames = {
    "CollisionReach",  "NearestVerlet",  "NearestDist",    "VerletCount",     "ConstraintCount",
    "BoxCounter",      "LastFrameTime",  "SlowestFrame",   "FastestFrame",    "Verlet.X",
    "Verlet.Y",        "Verlet.OX",      "Verlet.OY",      "Verlet.VX",       "Verlet.VY",
    "Verlet.Siz",      "Verlet.Collided", "Verlet.ID",     "Verlet.mass",     "Verlet.active",
    "Verlet.fricap",   "Verlet.friccr",  "Verlet.done",    "ConstraintList",  "PhysicsImageList",
};

namespace {

constexpr size_t GlobalCount = 9;
constexpr size_t NearestDistAt = 2;
// Not zero, because Step(0, 0) is 0: from a zero start, leading zero values would leave the hash
// where it was.
constexpr uint32_t HashStart = 0x811C9DC5u;

// By bits, 0.0 and -0.0 count as different, while a NaN equals another with the same bits.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
uint32_t Bits(int32_t i) { return static_cast<uint32_t>(i); }

// Xor, multiply by an odd number, rotate: each one-to-one in the running
// value, and the xor one-to-one in the input.
uint32_t Step(uint32_t h, uint32_t input) { return std::rotl((h ^ input) * 0x9E3779B1u, 15); }

// One step of every lane, written out so that the lanes stay in registers.
template <size_t N>
void StepAll(std::array<uint32_t, N>& lanes, const std::array<uint32_t, N>& inputs) {
    [&]<size_t... F>(std::index_sequence<F...>) {
        ((lanes[F] = Step(lanes[F], inputs[F])), ...);
    }(std::make_index_sequence<N>{});
}

// A registry's length ends each of its hashes.
uint32_t Seal(uint32_t h, size_t length) {
    // The length goes in as two halves, low first: 3 records give the steps 3 and 0. It is widened
    // to 64 bits before the shift, since shifting a 32-bit size_t by 32 would be undefined.
    return Step(Step(h, static_cast<uint32_t>(length)), static_cast<uint32_t>(uint64_t{length} >> 32));
}

template <size_t N>
uint32_t Combine(const std::array<uint32_t, N>& lanes, size_t length) {
    // Lanes go in one after another, so their order counts, and a change in a single lane always
    // reaches the result.
    uint32_t h = HashStart;
    for (uint32_t lane : lanes) h = Step(h, lane);
    return Seal(h, length);
}

void HashVerlets(WorldDigest& d) {
    std::array<uint32_t, VerletFieldCount> h;
    h.fill(HashStart);
    for (const Verlet& v : VerletList) {
        // In the order of the names from "Verlet.X" to "Verlet.done"; swapping two entries would
        // make FirstDifference name the wrong field.
        const std::array<uint32_t, VerletFieldCount> fields = {
            Bits(v.X),   Bits(v.Y),  Bits(v.OX),     Bits(v.OY),     Bits(v.VX),     Bits(v.VY),     Bits(v.Siz),
            Bits(v.Collided), Bits(v.ID), Bits(v.mass), Bits(v.active), Bits(v.fricap), Bits(v.friccr), Bits(v.done)};
        StepAll(h, fields);
    }
    for (size_t f = 0; f < VerletFieldCount; ++f) d.verlets[f] = Seal(h[f], VerletList.size());
}

// One lane per field, combined at the end: the lanes run side by side.
void HashConstraints(WorldDigest& d, RegistryIndex<Verlet>& verlets) {
    std::array<uint32_t, 4> h;
    h.fill(HashStart);
    for (const Constraint& c : ConstraintList) {
        // The particle's index stands in for its pointer, as addresses can differ from one run to
        // the next.
        h[0] = Step(h[0], Bits(verlets.Of(c.v1)));
        h[1] = Step(h[1], Bits(verlets.Of(c.v2)));
        h[2] = Step(h[2], Bits(c.Length));
        h[3] = Step(h[3], Bits(c.Elasticity));
    }
    d.constraints = Combine(h, ConstraintList.size());
}

void HashSprites(WorldDigest& d) {
    RegistryIndex<Constraint> constraints(ConstraintList);
    std::array<uint32_t, 10> h;
    h.fill(HashStart);
    for (const PhysicsImage& s : PhysicsImageList) {
        // For the same reason the picture counts only as present or absent, not by its address.
        const std::array<uint32_t, 10> fields = {
            Bits(constraints.Of(s.c)), Bits(s.rotationoffset), s.image != nullptr ? 1u : 0u, Bits(s.alph),
            Bits(s.r),                 Bits(s.g),              Bits(s.b),                   Bits(s.sclx),
            Bits(s.scly),              Bits(s.blend)};
        StepAll(h, fields);
    }
    d.sprites = Combine(h, PhysicsImageList.size());
}

enum class Kind { Integer, Float, Hash };

Kind KindAt(size_t i) {
    if (i == NearestDistAt) return Kind::Float;
    return i < GlobalCount ? Kind::Integer : Kind::Hash;
}

// The digest's values as words, in DigestFieldNames order.
std::array<uint32_t, DigestFieldCount> Words(const WorldDigest& d) {
    std::array<uint32_t, DigestFieldCount> w{};
    // The 0 holds the place of NearestDist, the one float among the globals, whose bits are filled
    // in below the loop.
    const int32_t globals[GlobalCount] = {d.CollisionReach, d.NearestVerlet, 0,
                                          d.VerletCount,    d.ConstraintCount, d.BoxCounter,
                                          d.LastFrameTime,  d.SlowestFrame,   d.FastestFrame};
    for (size_t i = 0; i < GlobalCount; ++i) w[i] = Bits(globals[i]);
    w[NearestDistAt] = Bits(d.NearestDist);
    for (size_t f = 0; f < VerletFieldCount; ++f) w[GlobalCount + f] = d.verlets[f];
    w[GlobalCount + VerletFieldCount] = d.constraints;
    w[GlobalCount + VerletFieldCount + 1] = d.sprites;
    return w;
}

WorldDigest FromWords(const std::array<uint32_t, DigestFieldCount>& w) {
    WorldDigest d;
    const auto integer = [&](size_t i) { return static_cast<int32_t>(w[i]); };
    d.CollisionReach = integer(0);
    d.NearestVerlet = integer(1);
    // Rebuilt from the bits rather than converted as a number, so that Words gives back the same
    // word.
    d.NearestDist = std::bit_cast<float>(w[NearestDistAt]);
    d.VerletCount = integer(3);
    d.ConstraintCount = integer(4);
    d.BoxCounter = integer(5);
    d.LastFrameTime = integer(6);
    d.SlowestFrame = integer(7);
    d.FastestFrame = integer(8);
    for (size_t f = 0; f < VerletFieldCount; ++f) d.verlets[f] = w[GlobalCount + f];
    d.constraints = w[GlobalCount + VerletFieldCount];
    d.sprites = w[GlobalCount + VerletFieldCount + 1];
    return d;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ParseHash(std::string_view t, uint32_t& out) {
    // strtoul alone would also take leading spaces, a sign or a 0x prefix; the check leaves it
    // eight hex digits, which always fit in 32 bits. The copy into a string gives it the
    // terminator that a string_view lacks.
    if (t.size() != 8 || !std::all_of(t.begin(), t.end(), IsHexDigit)) return false;
    out = static_cast<uint32_t>(std::strtoul(std::string(t).c_str(), nullptr, 16));
    return true;
}

bool ParseInteger(std::string_view t, uint32_t& out) {
    const auto v = ParseDecimal(t, INT32_MIN, INT32_MAX);
    if (!v) return false;
    out = Bits(static_cast<int32_t>(*v));
    return true;
}

// Decimal as %.9g writes it, or 0x and the eight hex digits of the bits.
bool ParseFloat(std::string_view t, uint32_t& out) {
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return ParseHash(t.substr(2), out);
    const std::string_view body = !t.empty() && t[0] == '-' ? t.substr(1) : t;
    // Refuses "inf", "nan", "+1" and ".5", which strtof would accept.
    if (body.empty() || !IsDigit(body[0])) return false;
    // Keeps out hex floats such as "-0x1p3", which pass the first-digit check. Misplaced signs and
    // points get through here: for "1.2.3" strtof stops at the second point, and the test of `end`
    // refuses it.
    const bool plain = std::all_of(body.begin(), body.end(), [](char c) {
        return IsDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    });
    if (!plain) return false;
    const std::string s(t);
    char* end = nullptr;
    const float f = std::strtof(s.c_str(), &end);
    // Too small to be normal reads as the nearest float; too large is refused.
    if (end != s.c_str() + s.size() || !std::isfinite(f)) return false;
    out = Bits(f);
    return true;
}

}  // namespace

WorldDigest DigestWorld() {
    WorldDigest d;
    // One index serves both NearestVerlet and the constraints' particles.
    RegistryIndex<Verlet> verlets(VerletList);
    d.CollisionReach = CollisionReach;
    d.NearestVerlet = verlets.Of(NearestVerlet);
    d.NearestDist = NearestDist;
    d.VerletCount = VerletCount;
    d.ConstraintCount = ConstraintCount;
    d.BoxCounter = BoxCounter;
    d.LastFrameTime = LastFrameTime;
    d.SlowestFrame = SlowestFrame;
    d.FastestFrame = FastestFrame;
    HashVerlets(d);
    HashConstraints(d, verlets);
    HashSprites(d);
    return d;
}

std::string FormatDigest(const WorldDigest& digest) {
    const std::array<uint32_t, DigestFieldCount> w = Words(digest);
    std::string out;
    // A hash and its space take 9 characters. Integers can take more, up to 11 for the lowest one,
    // and the string then grows as needed.
    out.reserve(DigestFieldCount * 10);
    char value[32];
    for (size_t i = 0; i < DigestFieldCount; ++i) {
        switch (KindAt(i)) {
            case Kind::Integer: std::snprintf(value, sizeof value, "%d", static_cast<int32_t>(w[i])); break;
            case Kind::Float: {
                const float f = std::bit_cast<float>(w[i]);
                // Printed with %.9g, a value that is not finite would come out as "inf" or "nan",
                // which ParseFloat refuses and which does not keep a NaN's bits.
                if (std::isfinite(f)) {
                    std::snprintf(value, sizeof value, "%.9g", static_cast<double>(f));
                } else {
                    std::snprintf(value, sizeof value, "0x%08x", w[i]);
                }
                break;
            }
            case Kind::Hash: std::snprintf(value, sizeof value, "%08x", w[i]); break;
        }
        if (i > 0) out += ' ';
        out += value;
    }
    return out;
}

// `out` is written only once every value has been read, so a refused line leaves it as it was;
// `why` is set only on failure.
bool ParseDigest(std::string_view text, WorldDigest& out, std::string& why) {
    std::vector<std::string_view> values;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        // The last value has no separator after it, so find_first_of returns npos, which min
        // brings down to the end of the text.
        const size_t end = std::min(text.find_first_of(" \t", at), text.size());
        values.push_back(text.substr(at, end - at));
        at = end;
    }
    // Checked before the loop below, which indexes `values` up to DigestFieldCount. An empty text
    // gives "digest has 0 values, not 25".
    if (values.size() != DigestFieldCount) {
        why = "digest has " + std::to_string(values.size()) + " values, not " + std::to_string(DigestFieldCount);
        return false;
    }
    std::array<uint32_t, DigestFieldCount> w{};
    for (size_t i = 0; i < DigestFieldCount; ++i) {
        const Kind kind = KindAt(i);
        const bool ok = kind == Kind::Integer ? ParseInteger(values[i], w[i])
                        : kind == Kind::Float ? ParseFloat(values[i], w[i])
                                              : ParseHash(values[i], w[i]);
        if (!ok) {
            const char* expected = kind == Kind::Integer ? "a 32-bit integer"
                                   : kind == Kind::Float ? "a finite float or 0x and 8 hex digits"
                                                         : "8 hex digits";
            // Appended piece by piece: GCC 12 warns falsely of overlap in the + chain.
            why = "digest value ";
            why.append(DigestFieldNames[i]).append(" '").append(values[i]).append("' is not ").append(expected);
            return false;
        }
    }
    out = FromWords(w);
    return true;
}

// Compares words, not floats, so equal NaNs match. If the particles' X and VX hashes both differ,
// the answer is "Verlet.X", as index 9 comes before 13; which particle differs cannot be told from
// the hash.
std::string_view FirstDifference(const WorldDigest& recorded, const WorldDigest& replayed) {
    const std::array<uint32_t, DigestFieldCount> a = Words(recorded);
    const std::array<uint32_t, DigestFieldCount> b = Words(replayed);
    for (size_t i = 0; i < DigestFieldCount; ++i)
        if (a[i] != b[i]) return DigestFieldNames[i];
    return {};
}
