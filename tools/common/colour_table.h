#pragma once
// A map from 24-bit colours (0xRRGGBB) to a 32-bit value, open addressing
// with linear probing: counting and looking up the colours of a frame's
// pixels is the GIF writer's inner loop.

#include <cstddef>
#include <cstdint>
#include <vector>

class ColourTable {
public:
    // Colours as 0xRRGGBB; anything above 24 bits is never a key.
    static constexpr uint32_t Empty = 0xFFFFFFFFu;

    explicit ColourTable(size_t expected = 256) { Rehash(Capacity(expected)); }

    // The value of `colour`, inserted as 0 if absent.
    uint32_t& At(uint32_t colour) {
        if ((size_ + 1) * 2 > keys_.size()) Rehash(keys_.size() * 2);
        size_t i = Slot(colour);
        if (keys_[i] == Empty) {
            keys_[i] = colour;
            values_[i] = 0;
            ++size_;
        }
        return values_[i];
    }

    // nullptr when `colour` is not in the table.
    const uint32_t* Find(uint32_t colour) const {
        const size_t i = Slot(colour);
        return keys_[i] == Empty ? nullptr : &values_[i];
    }

    size_t Size() const { return size_; }

    template <typename Visit>
    void ForEach(Visit visit) const {
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] != Empty) visit(keys_[i], values_[i]);
    }

private:
    static size_t Capacity(size_t expected) {
        size_t c = 16;
        while (c < expected * 2) c *= 2;
        return c;
    }

    // Where `colour` is, or the empty slot where it would go.
    size_t Slot(uint32_t colour) const {
        const size_t mask = keys_.size() - 1;
        size_t i = (colour * 0x9E3779B1u) >> 8 & mask;
        while (keys_[i] != Empty && keys_[i] != colour) i = (i + 1) & mask;
        return i;
    }

    void Rehash(size_t capacity) {
        std::vector<uint32_t> keys(capacity, Empty);
        std::vector<uint32_t> values(capacity, 0);
        keys.swap(keys_);
        values.swap(values_);
        size_ = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == Empty) continue;
            At(keys[i]) = values[i];
        }
    }

    std::vector<uint32_t> keys_;
    std::vector<uint32_t> values_;
    size_t size_ = 0;
};
