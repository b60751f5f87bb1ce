/*
 * Retests the remembered collider against the current shape and mask, then falls back to a world
 * search whose result replaces it.
 */
#include "platform/physics/OverlapProbe.h"

#include "platform/physics/Collider.h"

namespace engine {

bool OverlapProbe::circle(const Physics& physics, Vec2 center, float radius, LayerMask mask) {
  if (const Collider* last = last_.get();
      last && physics.overlapsCircle(*last, center, radius, mask))
    return true;
  Collider* found = physics.anyOverlapCircle(center, radius, mask);
  // A miss stores null, so the next call goes straight to the search.
  last_.reset(found);
  return found != nullptr;
}

bool OverlapProbe::capsule(const Physics& physics, Vec2 center, Vec2 size,
                           CapsuleDirection direction, float angle, LayerMask mask) {
  if (const Collider* last = last_.get();
      last && physics.overlapsCapsule(*last, center, size, direction, angle, mask))
    return true;
  // Circle and capsule share last_, so either may start from the other's find.
  Collider* found = physics.anyOverlapCapsule(center, size, direction, angle, mask);
  last_.reset(found);
  return found != nullptr;
}

}  // namespace engine
