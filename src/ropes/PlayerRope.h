#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace game {

/// The character's rope climbing. This class holds only what the character's movement needs
/// (whether the character hangs on a rope) until the rope climbing itself is built.
class PlayerRope : public engine::Component {
 public:
  /// The character hangs on a rope; a jump in flight ends when this turns true.
  bool onRope = false;

  static void describe(engine::TypeBuilder<PlayerRope>& t);
};

}  // namespace game
