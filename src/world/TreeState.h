#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace game {

class PlayerMovement;

/// A tree that is awake while the character runs (its movement speed above 60) and rustles when
/// the running character passes through it.
class TreeState : public engine::Component {
 public:
  /// The character's movement; its animation's "speed" is read.
  engine::Ref<PlayerMovement> playerMovement;

  void onCreate() override;
  void onFrame() override;
  void onTriggerBegin(engine::Collider& other) override;

  static void describe(engine::TypeBuilder<TreeState>& t);

 private:
  void TreeAnimation();
  bool playerRuns() const;

  engine::Ref<engine::Animator> treeAnim;
  engine::Ref<engine::AudioSource> treeSound;
  float randomPitch = 0.0f;
  // The animator parameters read and set every frame, looked up by name once.
  mutable engine::AnimatorParameterId playerSpeed{"speed"};
  engine::AnimatorParameterId awake{"awake"};
};

}  // namespace game
