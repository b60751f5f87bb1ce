#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class Collider;
}

namespace game {

class SceneHandler;

/// A content switch: each time the character enters its zone, the scene alternates between the
/// cave layout (first group off, second on) and the forest layout (first on, second off). The
/// normal switches of a scene share one alternation, counted in the scene handler; an individual
/// switch keeps its own.
class SceneObjectsState : public engine::Component {
 public:
  /// Holds the count shared by the scene's normal switches.
  engine::Ref<SceneHandler> sceneHandler;
  /// True: this switch alternates on its own count.
  bool isIndividual = false;
  /// The own count of an individual switch.
  int contactOnSceneObjectState = 0;
  /// Active in the forest layout.
  std::vector<engine::Ref<engine::SceneObject>> firstObjectGroup;
  /// Active in the cave layout.
  std::vector<engine::Ref<engine::SceneObject>> secondObjectGroup;

  void onTriggerBegin(engine::Collider& other) override;

  void NormalEnableCaveContent();
  void NormalEnableForestContent();
  void IndividualEnableCaveContent();
  void IndividualEnableForestContent();

  static void describe(engine::TypeBuilder<SceneObjectsState>& t);

 private:
  void enableCaveLayout();
  void enableForestLayout();
  /// The shared count of the normal switches, or null (reported) without a scene handler.
  int* sharedCount();
};

}  // namespace game
