#pragma once

// A yes-or-no overlap asked every frame from nearly the same place, such as a ground probe under
// a character's feet. The collider that answered yes last time is tested first, and the world is
// searched only when that one no longer overlaps, so the usual frame costs one exact test instead
// of a broad-phase walk. The answer is always the whole query's: whether anything on the mask's
// layers overlaps the shape.

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace engine {

class Collider;

class OverlapProbe {
 public:
  /// Whether anything on `mask` overlaps the circle: bool(physics.overlapCircle(...)).
  bool circle(const Physics& physics, Vec2 center, float radius, LayerMask mask);
  /// Whether anything on `mask` overlaps the capsule: bool(physics.overlapCapsule(...)).
  bool capsule(const Physics& physics, Vec2 center, Vec2 size, CapsuleDirection direction,
               float angle, LayerMask mask);

 private:
  Ref<Collider> last_;  // what the query found last time; empty once it is gone
};

}  // namespace engine
