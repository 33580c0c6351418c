#pragma once
// The contact step's copy of what the pair test reads of each particle, by
// slot (physics/contact/slot_plan.h), four slots side by side: first what
// decides whether a partner is touched, in one cache line, for deciding
// four at once; then what a push reads and writes, in the line after it,
// which the processor fetches with the first. A pair test needs nothing
// from the records.

#include <cstddef>
#include <cstdint>

struct Verlet;

// Slots 4g to 4g + 3. A gap has not-a-number for its position, which
// passes no box test.
struct alignas(64) FourCopy {
    float x[4];
    float y[4];
    int32_t ID[4];
    float Siz[4];
    float fricap[4];
    float friccr[4];
    int32_t active[4];
};

// A partner as the pair test sees it, under the names of its record: the
// copy's fields, read and written in place.
struct HotPartner {
    float& X;
    float& Y;
    int32_t ID;
    float Siz;
    float& fricap;
    float friccr;
    int32_t active;
};

// The copies, as plain pointers: held in locals, they stay in registers
// through a step, where stores through the queue's bytes would make the
// compiler read members again.
struct HotCopies {
    FourCopy* fours;
    Verlet* const* records;  // null for a gap

    float& X(int32_t i) const { return fours[i >> 2].x[i & 3]; }
    float& Y(int32_t i) const { return fours[i >> 2].y[i & 3]; }
    float& fricap(int32_t i) const { return fours[i >> 2].fricap[i & 3]; }
    HotPartner At(int32_t i) const {
        FourCopy& f = fours[i >> 2];
        const int k = i & 3;
        return {f.x[k], f.y[k], f.ID[k], f.Siz[k], f.fricap[k], f.friccr[k], f.active[k]};
    }
};
