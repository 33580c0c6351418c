#pragma once
// The least any exact contact step can do: the pair test over exactly the
// partners that pass the box test, in order, with no search at all. The
// literal step writes those partners down for every particle step of a run;
// a later run from the same world replays them. Timing tools use the pair to
// measure what a search costs beside the work it serves.

#include <cstdint>

struct Verlet;

// Forgets what was written down and starts writing anew.
void StartPartnerLog();
// Replays what was written down from its first particle step.
void RewindPartnerLog();

// The literal contact step of `p`, writing down its box-test partners.
void ResolveContactsLogged(Verlet& p);
// The pair test of `p` against the partners written down for this step.
void ResolveContactsFromLog(Verlet& p);

// Pushes the logged steps made, and the partners they wrote down.
int64_t LoggedPushes();
int64_t LoggedPartners();
// True when every written-down step has been replayed, and no more.
bool PartnerLogReplayed();
