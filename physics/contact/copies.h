#pragma once
// The contact step's copy of what the pair test reads of each particle:
// positions apart, four after four, for box-testing four at once, and the
// rest beside them, so that a pair test needs nothing from the records.

#include <cstddef>
#include <cstdint>

struct Verlet;

// What the pair test reads of a particle besides its position.
struct HotRest {
    int32_t ID = 0;
    float Siz = 0.0f;
    float fricap = 0.0f;
    float friccr = 0.0f;
    int32_t active = 0;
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

// The copies in registry order, as plain pointers: held in locals, they
// stay in registers through a step, where stores through the queue's bytes
// would make the compiler read members again.
struct HotCopies {
    float* x;
    float* y;
    HotRest* rest;
    Verlet* const* records;

    HotPartner At(int32_t i) const {
        const size_t k = static_cast<size_t>(i);
        HotRest& r = rest[k];
        return {x[k], y[k], r.ID, r.Siz, r.fricap, r.friccr, r.active};
    }
};
