#pragma once

#include "platform/animation/StateBehaviour.h"
#include "platform/data/Reflect.h"

namespace game {

/// Attached to states of an insect's animation controller: every entry into such a state plays
/// its sound on the insect's own sound source, a little higher when the state is a run.
class InsectAnimBehavior : public engine::StateBehaviour {
 public:
  /// The clip played at each entry.
  engine::SoundClip sound;
  /// The state is a run (pitch 1.2 instead of 1.1).
  bool isRunning = false;

  void onStateEnter(engine::Animator& animator) const override;

  static void describe(engine::StateBehaviourBuilder<InsectAnimBehavior>& t);
};

}  // namespace game
