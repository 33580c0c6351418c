/*
 * Logs the partners of each particle step in one flat list, then replays them through two cursors
 * that move forward with each call. The replay must take its particle steps in the logged order,
 * since p is not compared with the particle that was logged.
 */
#include "bench/contact_baseline.h"

#include <cstddef>
#include <vector>

#include "physics/contact/pair.h"
#include "physics/verlet.h"

namespace {

// Every step's partners one after another; a step's list ends where the
// next one's begins.
std::vector<Verlet*> partners;
// Steps with 3 and 2 partners store the ends 3 and 5, so the second step replays indexes 3 and 4.
std::vector<size_t> stepEnds;
size_t nextStep = 0;
size_t nextPartner = 0;
int64_t pushes = 0;
bool overrun = false;

}  // namespace

void StartPartnerLog() {
    partners.clear();
    stepEnds.clear();
    pushes = 0;
    RewindPartnerLog();
}

void RewindPartnerLog() {
    nextStep = 0;
    nextPartner = 0;
    overrun = false;
}

void ResolveContactsLogged(Verlet& p) {
    const float bound = BoxBound(CollisionReach);
    for (Verlet& q : VerletList) {
        if (InBox(p.X - q.X, p.Y - q.Y, bound)) partners.push_back(&q);
        pushes += ContactPair(p, q, bound);
    }
    stepEnds.push_back(partners.size());
}

void ResolveContactsFromLog(Verlet& p) {
    // A step beyond the log leaves p untouched, and PartnerLogReplayed then returns false.
    if (nextStep == stepEnds.size()) {
        overrun = true;
        return;
    }
    const float bound = BoxBound(CollisionReach);
    const size_t end = stepEnds[nextStep++];
    Verlet* const* q = partners.data();
    Mover m(p);
    for (size_t k = nextPartner; k != end; ++k) ContactPair(m, *q[k], bound);
    m.Store(p);
    nextPartner = end;
}

int64_t LoggedPushes() { return pushes; }
int64_t LoggedPartners() { return static_cast<int64_t>(partners.size()); }
bool PartnerLogReplayed() { return !overrun && nextStep == stepEnds.size(); }
