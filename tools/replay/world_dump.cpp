/*
 * Writes the global world lists as text, one kind of record after another, each in list order.
 * DumpWorld first maps the addresses of particles and constraints to their positions, then prints
 * every pointer between records as such a position. The text therefore does not depend on where
 * records lie in memory, and dumps of two runs can be compared.
 */
#include "tools/replay/world_dump.h"

#include <unordered_map>

#include "app/frame_loop.h"
#include "physics/constraint.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "render/physics_image.h"

namespace {

// Registries hold records at fixed addresses; the dump names them by index.
template <typename T>
std::unordered_map<const T*, int32_t> IndexOf(const std::deque<T>& list) {
    // The keys are the elements' own addresses, so a map holds only while its list is unchanged;
    // DumpWorld builds new ones for each dump.
    std::unordered_map<const T*, int32_t> index;
    index.reserve(list.size());
    int32_t i = 0;
    for (const T& item : list) index.emplace(&item, i++);
    return index;
}

template <typename T>
int32_t Find(const std::unordered_map<const T*, int32_t>& index, const T* item) {
    const auto it = index.find(item);
    // A null pointer, or one to something outside the list, comes out as -1.
    return it == index.end() ? -1 : it->second;
}

}  // namespace

void DumpWorld(std::FILE* out, int32_t frame, DumpMouse mouse) {
    const auto verlets = IndexOf(VerletList);
    const auto constraints = IndexOf(ConstraintList);
    std::fprintf(out, "frame %d mouse %d %d %d\n", frame, mouse.x, mouse.y, mouse.button);
    std::fprintf(out, "world %d %d %.9g %d %d %d\n", CollisionReach, Find(verlets, static_cast<const Verlet*>(NearestVerlet)),
                 static_cast<double>(NearestDist), VerletCount, ConstraintCount, BoxCounter);
    // Restarts at 0 for each kind of record and counts as IndexOf does, so "constraint 0 2 3"
    // joins the particles printed as "verlet 2" and "verlet 3".
    int32_t i = 0;
    for (const Verlet& v : VerletList) {
        std::fprintf(out, "verlet %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d %d %.9g %d %.9g %.9g %d\n", i++,
                     double(v.X), double(v.Y), double(v.OX), double(v.OY), double(v.VX), double(v.VY), double(v.Siz),
                     v.Collided, v.ID, double(v.mass), v.active, double(v.fricap), double(v.friccr), v.done);
    }
    i = 0;
    for (const Constraint& c : ConstraintList) {
        std::fprintf(out, "constraint %d %d %d %.9g %.9g\n", i++, Find(verlets, static_cast<const Verlet*>(c.v1)),
                     Find(verlets, static_cast<const Verlet*>(c.v2)), double(c.Length), double(c.Elasticity));
    }
    i = 0;
    for (const PhysicsImage& s : PhysicsImageList) {
        std::fprintf(out, "image %d %d %d\n", i++, Find(constraints, static_cast<const Constraint*>(s.c)),
                     s.rotationoffset);
    }
    i = 0;
    for (const Polyseg& s : PolysegList) {
        std::fprintf(out, "polyseg %d %.9g %.9g %.9g %.9g %.9g\n", i++, double(s.X1), double(s.Y1), double(s.X2),
                     double(s.Y2), double(s.Friction));
    }
}
