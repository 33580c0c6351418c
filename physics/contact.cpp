#include "physics/contact.h"

#include "physics/contact/pair.h"
#include "physics/verlet.h"

ContactMode ContactStep = ContactMode::Fast;
ContactHook ContactStepHook = nullptr;

void ResolveContactsLiteral(Verlet& p) {
    const float bound = BoxBound(CollisionReach);
    Mover m(p);
    for (Verlet& q : VerletList) ContactPair(m, q, bound);
    m.Store(p);
}
