#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"
#include "world/Journey.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleEffect;
class RigidBody;
}  // namespace engine

namespace game {

/// A platform the character stands on, of one of three kinds picked by its flags: a horizontal
/// mover shuttling left and right, a vertical mover shuttling up and down (both carry the
/// character while it is inside their trigger), or a sinking body whose mass grows from a second
/// after the character first lands on it until it is removed at a mass of 35. Without a kind
/// flag the platform does nothing.
class PlatformController : public engine::Component {
 public:
  /// The sinking kind (the mover flags are then ignored).
  bool gravityPlatform = false;
  /// Sinking kind: splash once on entering water.
  bool isWaterGravity = false;
  engine::Ref<engine::ParticleEffect> splash;
  /// The horizontal mover (wins over the vertical one when both are set).
  bool horMovePlatform = false;
  /// The horizontal mover starts with its leftward leg.
  bool inverseHor = false;
  bool verMovePlatform = false;
  /// The vertical mover starts with its downward leg.
  bool inverseVer = false;
  /// Length of one leg, world units.
  float moveDistance = 1.0f;
  /// Speed term of the leg motion.
  float speed = 1.0f;

  void onCreate() override;
  void onFrame() override;
  void onTriggerBegin(engine::Collider& other) override;
  void onTriggerEnd(engine::Collider& other) override;

  /// A leg is running toward +x / +y (forward) or -x / -y (backward).
  bool goingForward() const { return startGoing; }
  bool goingBackward() const { return startReturn; }

  static void describe(engine::TypeBuilder<PlatformController>& t);

 private:
  enum class Kind { Static, Sinking, Horizontal, Vertical };

  void SetGoing();
  void SetReturn();
  void MovementGoing();
  void MovementReturn();
  void EnableChildPlayer(engine::Collider& other);
  void DisableChildPlayer(engine::Collider& other);
  engine::Sequence EnableLoseGravity();

  Kind kind() const;
  bool isMover() const { return horMovePlatform || verMovePlatform; }
  void startLeg(float distance);
  void stepLeg();
  /// The coordinate the legs run along: x for the horizontal mover, y for the vertical one.
  float watched(engine::Vec3 p) const;
  void playSplash();

  engine::Ref<engine::RigidBody> rb;
  engine::Ref<engine::AudioSource> splashSound;
  bool onceWater = false;
  Journey leg;
  engine::Vec3 startPosition;
  bool startGoing = false;
  bool startReturn = false;
  bool once = false;
};

}  // namespace game
