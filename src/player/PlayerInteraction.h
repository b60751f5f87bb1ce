#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace game {

/// The character's attack targeting. This class holds only what the character's state needs (a
/// component that is switched off when the character dies) until the targeting itself is built.
class PlayerInteraction : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<PlayerInteraction>& t);
};

}  // namespace game
