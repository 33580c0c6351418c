#include "tools/replay/snapshot_store.h"

#include <algorithm>
#include <limits>
#include <utility>

bool SnapshotStore::Thin() {
    if (interval_ > std::numeric_limits<int32_t>::max() / 2) return false;
    interval_ *= 2;
    std::erase_if(kept_, [this](const SessionSnapshot& s) { return s.frame % interval_ != 0; });
    bytes_ = 0;
    for (const SessionSnapshot& s : kept_) bytes_ += s.Bytes();
    return true;
}

void SnapshotStore::Keep(SessionSnapshot snapshot, size_t otherBytes) {
    const size_t need = snapshot.Bytes();
    const auto fits = [&] { return bytes_ + need + otherBytes <= budget_; };
    // Frame 0 stays whatever the interval; thinning cannot go below it.
    while (!fits() && kept_.size() > 1 && Thin()) {
        if (snapshot.frame % interval_ != 0) return;
    }
    if (!fits()) return;
    bytes_ += need;
    kept_.push_back(std::move(snapshot));
}

const SessionSnapshot* SnapshotStore::AtOrBefore(int32_t frame) const {
    const auto after = std::upper_bound(kept_.begin(), kept_.end(), frame,
                                        [](int32_t f, const SessionSnapshot& s) { return f < s.frame; });
    return after == kept_.begin() ? nullptr : &*(after - 1);
}
