#include "tools/replay/snapshot_store.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "session/script.h"

namespace {

// The scene's three segments have a fixed particle at each end; a box is
// four particles.
constexpr size_t kSceneParticles = 6;
constexpr size_t kBoxParticles = 4;

// What the snapshots before every `interval`th frame of a session of
// `frames` frames take, with boxes dropped in the frames `drops` (sorted,
// one each), and the records kept for those boxes.
uint64_t PlannedBytes(int32_t interval, int32_t frames, const std::vector<int32_t>& drops) {
    // Snapshots at 0, I, 2I, ... up to the last frame.
    const uint64_t count = static_cast<uint64_t>(frames - 1) / static_cast<uint64_t>(interval) + 1;
    uint64_t bytes = count * SessionSnapshot::BytesFor(kSceneParticles);
    // A box dropped in frame d is in every snapshot before a frame after d.
    for (const int32_t d : drops) {
        const uint64_t after = static_cast<uint64_t>(d) / static_cast<uint64_t>(interval) + 1;
        if (after < count) bytes += (count - after) * kBoxParticles * sizeof(Verlet);
    }
    return bytes + SessionRewind::BytesFor(drops.size());
}

}  // namespace

int32_t SnapshotStore::PlanInterval(const SessionScript& script, size_t budgetBytes) {
    if (script.frames <= 1) return 1;
    // At most one box a frame, however many hits of Space it has.
    std::vector<int32_t> drops;
    for (const ScriptEvent& e : script.events)
        if (e.kind == ScriptEvent::Kind::Hit && e.key == KeySpace && e.frame < script.frames) drops.push_back(e.frame);
    std::sort(drops.begin(), drops.end());
    drops.erase(std::unique(drops.begin(), drops.end()), drops.end());
    // Room for what the plan does not count: the few keys held and hits
    // waiting that a snapshot's input holds.
    const uint64_t room = budgetBytes - budgetBytes / 32;
    // Farther apart never take more; the first interval that fits.
    int32_t lo = 1, hi = script.frames;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (PlannedBytes(mid, script.frames, drops) <= room) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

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
