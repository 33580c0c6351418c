#pragma once
// A digest of the whole world after a frame, recorded with every frame of a
// session and checked when it is replayed: it tells the first frame that went
// another way and, as far as one short line can, what differs first.
//
// The small globals are kept as they are. The particles give one hash per
// field (every X in registry order, every Y, ...), the constraints one (each
// one's two particle indices, Length and Elasticity) and the sprites one
// (each one's constraint index, rotationoffset, whether it has a picture,
// alph, r, g, b, sclx, scly and blend). Floats count by their bits. A hash
// steps through its values with a step that is one-to-one both in the value
// so far and in the next input, so a change of any single value always
// changes the hash; a registry's length is its last input.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t VerletFieldCount = 14;  // X Y OX OY VX VY Siz Collided ID mass active fricap friccr done

struct WorldDigest {
    int32_t CollisionReach = 0;
    int32_t NearestVerlet = -1;  // index in VerletList; -1 for none
    float NearestDist = 0.0f;
    int32_t VerletCount = 0;
    int32_t ConstraintCount = 0;
    int32_t BoxCounter = 0;
    int32_t LastFrameTime = 0;
    int32_t SlowestFrame = 0;
    int32_t FastestFrame = 0;
    std::array<uint32_t, VerletFieldCount> verlets{};  // one hash per particle field, in record order
    uint32_t constraints = 0;
    uint32_t sprites = 0;
};

// The values of a digest line and of FirstDifference, in this order: the nine
// globals by their own names, then "Verlet.X" ... "Verlet.done",
// "ConstraintList", "PhysicsImageList".
inline constexpr size_t DigestFieldCount = 9 + VerletFieldCount + 2;
extern const std::array<std::string_view, DigestFieldCount> DigestFieldNames;

// The world as it is now. A reference to a record outside its registry
// counts as index -1, as no reference does.
WorldDigest DigestWorld();

// One line's payload, without a line break: the values in DigestFieldNames
// order, separated by single spaces. Integers in decimal; NearestDist with
// %.9g, which reads back to the same bits (0x and eight hex digits of its
// bits when it is not finite); hashes as eight lower-case hex digits.
std::string FormatDigest(const WorldDigest& digest);

// Reads what FormatDigest writes; spaces and tabs separate values. Anything
// else is refused with a reason naming the value: a wrong number of values,
// an integer outside 32 bits, a float that is not one, a hash that is not
// eight hex digits.
bool ParseDigest(std::string_view text, WorldDigest& out, std::string& why);

// The name of the first value, in DigestFieldNames order, that differs
// between the two (floats by their bits), or "" when none does.
std::string_view FirstDifference(const WorldDigest& recorded, const WorldDigest& replayed);
