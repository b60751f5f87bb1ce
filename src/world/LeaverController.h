#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace engine {
class Animator;
class CircleCollider;
}  // namespace engine

namespace game {

class ElevatorController;
class PlayerMovement;
class PlayerState;

/// A lever of an elevator, tapped directly on the screen wherever the character is. A tap swings
/// this lever and its partner and, 1.5 s later, sends the elevator up or down by the parity of
/// the elevator's tap count; the lever ignores taps for 1.8 s from the tap. The jump a tap on
/// the right half would start is held back for 0.2 s.
class LeaverController : public engine::Component {
 public:
  engine::Ref<ElevatorController> elevatorController;
  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<PlayerState> playerState;
  /// The other lever's animation, mirrored.
  engine::Ref<engine::Animator> otherLeaver;
  /// Played at each tap.
  engine::SoundClip leaverSound;
  /// 0 or not: which of the two swing states this lever shows for a direction.
  int leaverNum = 0;

  void onCreate() override;
  void onFrame() override;

  /// A lever sequence is running: taps are ignored.
  bool busy() const { return once; }

  static void describe(engine::TypeBuilder<LeaverController>& t);

 private:
  void TouchEvents();
  engine::Sequence LeaverOn();
  engine::Sequence LeaverOff();
  engine::Sequence EnablePlayerMovement();

  /// The swing: the tap sound and the two levers' states; `up` picks them with leaverNum.
  void swing(bool up);
  bool tappedAt(engine::Vec2 screen) const;

  engine::Ref<engine::CircleCollider> objectColl;
  engine::Ref<engine::Animator> anim;
  bool once = false;
};

}  // namespace game
