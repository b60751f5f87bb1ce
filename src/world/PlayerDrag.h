#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class Animator;
}

namespace game {

/// The character's side of carrying a movable object: the carrying flag and the carry animation.
class PlayerDrag : public engine::Component {
 public:
  /// The character carries an object: it walks instead of running.
  bool isDragging = false;
  /// The character's animation controller, given the boolean "drag".
  engine::Ref<engine::Animator> playerAnim;

  /// Sets the carrying flag and the carry animation together.
  void DragState(bool drag);

  static void describe(engine::TypeBuilder<PlayerDrag>& t);
};

}  // namespace game
