#pragma once

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace game {

/// Leaves a projectile's trails behind when it goes, so they fade out where they are instead of
/// vanishing with it: the parts of its flying effect named in `trailParts` (destroyed after
/// 3 s), and every effect named "Trail" below the projectile except the first effect found,
/// which is the projectile's own (destroyed after 2 s). `flyingEffect` may be null.
void leaveTrails(engine::SceneObject& projectile, const engine::SceneObject* flyingEffect,
                 const std::vector<std::string>& trailParts);

}  // namespace game
