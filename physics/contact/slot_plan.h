#pragma once
// Where the contact step keeps its copy of each particle: in registry order,
// with gaps, so that a body of up to four particles, a run of one ID, never
// straddles two fours. The boxes' four corners then fill one four each, and
// a four's box test, made at once, is about one body. The registry and its
// order stay as they are; only the step's copies have the gaps.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

// Fills slotOf[i] with the slot of the list's particle i, ascending with i,
// and returns the number of slots, a whole number of fours. Slots left over
// are gaps. A run of more than four cannot fit a four and takes no gap.
template <class List>
int32_t PlanSlots(const List& list, std::vector<int32_t>& slotOf) {
    slotOf.resize(list.size());
    int32_t slot = 0;
    size_t i = 0;
    for (auto run = std::begin(list); run != std::end(list);) {
        auto end = std::next(run);
        size_t length = 1;
        while (end != std::end(list) && end->ID == run->ID) {
            ++end;
            ++length;
        }
        const int32_t used = slot & 3;
        if (length <= 4 && used + static_cast<int32_t>(length) > 4) slot += 4 - used;
        for (; run != end; ++run) slotOf[i++] = slot++;
    }
    return (slot + 3) & ~3;
}
