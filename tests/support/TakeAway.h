#pragma once

// The ways a collider can go away from under a probe that remembers it: each must be seen the
// very next query.

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace test {

using TakeAway = std::pair<const char*, std::function<void(engine::Collider&)>>;

inline const std::vector<TakeAway>& colliderTakeAways() {
  static const std::vector<TakeAway> ways{
      {"switched off", [](engine::Collider& c) { c.setEnabled(false); }},
      {"its object deactivated", [](engine::Collider& c) { c.object().setActive(false); }},
      {"moved away",
       [](engine::Collider& c) {
         c.object().setPosition(c.object().position() + engine::Vec3(0.0f, -50.0f, 0.0f));
       }},
      {"destroyed", [](engine::Collider& c) { c.scene().destroy(c.object()); }},
  };
  return ways;
}

}  // namespace test
