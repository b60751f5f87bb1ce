#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace game {

/// Shifts a scenery piece from where it stood on its first frame toward the character, by the
/// character's offset from a reference point times a gain, never further than a limit.
class TreeFollow : public engine::Component {
 public:
  /// The character.
  engine::Ref<engine::SceneObject> player;
  /// The point the character's offset is measured from.
  engine::Ref<engine::SceneObject> reference;
  /// Shift per unit of the character's offset.
  float move = 0.1f;
  /// Largest shift, world units.
  float limit = 1.0f;

  void onStart() override;
  void onFrame() override;

  static void describe(engine::TypeBuilder<TreeFollow>& t);

 private:
  void Follow();

  engine::Vec3 origin;
};

}  // namespace game
