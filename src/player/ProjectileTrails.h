#pragma once

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace game {

/// How long a projectile's flying effect and its impact effect stay to fade out once the
/// projectile goes.
inline constexpr float kProjectileFlyingFade = 3.0f;
inline constexpr float kProjectileImpactLife = 5.0f;

/// Leaves a projectile's trails behind when it goes, so they fade out where they are instead of
/// vanishing with it: the parts of its flying effect named in `trailParts` (destroyed after
/// 3 s), and every effect named "Trail" below the projectile except the first effect found,
/// which is the projectile's own (destroyed after 2 s). `flyingEffect` may be null.
void leaveTrails(engine::SceneObject& projectile, const engine::SceneObject* flyingEffect,
                 const std::vector<std::string>& trailParts);

}  // namespace game
