/*
 * Recomputes the position each frame as the starting point plus a scaled, length-limited offset,
 * so shifts do not add up from frame to frame.
 */
#include "world/TreeFollow.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace game {

using engine::Vec3;

void TreeFollow::describe(engine::TypeBuilder<TreeFollow>& t) {
  t.field("player", &TreeFollow::player, engine::required())
      .field("reference", &TreeFollow::reference, engine::required())
      .field("move", &TreeFollow::move)
      .field("limit", &TreeFollow::limit, engine::nonNegative());
}

void TreeFollow::onStart() {
  origin = object().position();
}

void TreeFollow::onFrame() {
  Follow();
}

void TreeFollow::Follow() {
  if (!player || !reference) return;
  const Vec3 p = player->position();
  const Vec3 r = reference->position();
  // The z term is measured from 0, not from the character's depth.
  Vec3 s = Vec3(p.x - r.x, p.y - r.y, 0.0f - r.z) * move;
  const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  // Shortens the shift without turning it: with limit 1, (3, 4, 0) has length 5 and becomes (0.6,
  // 0.8, 0).
  if (length > limit && length > 0.0f) s = s * (limit / length);
  object().setPosition(origin + s);
}

LIANA_COMPONENT(TreeFollow)

}  // namespace game
