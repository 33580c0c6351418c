#include "physics/contact.h"

#include "physics/contact_pair.h"
#include "physics/verlet.h"

ContactMode ContactStep = ContactMode::Fast;

void ResolveContactsLiteral(Verlet& p) {
    const double reach = CollisionReach;
    for (Verlet& q : VerletList) ContactPair(p, q, reach);
}
