#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
class HingeJoint;
}  // namespace engine

namespace game {

/// A rope link that breaks when the rope is bent or stretched too far at it: when the angle
/// between its up axis and the next link's passes `breakAngle`, or their distance passes
/// `breakDistance`. A broken link's joint goes off and the rope splits there. For the first
/// second after the link is enabled nothing breaks, so a freshly built rope can settle.
class Breakable : public engine::Component {
 public:
  /// The one sound source that plays break sounds, on "Break Sound Player"; made by the first
  /// link that finds none.
  static engine::Ref<engine::AudioSource> audioSrc;

  /// Degrees between this link's and the next link's up axes above which the link breaks.
  float breakAngle = 30.0f;
  /// Distance between this link and the next above which the link breaks, world units.
  float breakDistance = 1.3f;
  /// Each piece gets its own material, tiled to keep the texture density per link.
  bool newMatPerChunk = true;
  /// Count the breaks of the whole rope against `maxBreakCount`.
  bool limitBreakCount = false;
  /// Breaks allowed per rope.
  int maxBreakCount = 3;
  engine::SoundClip chainBreakSound;
  /// Effect shown where the link broke (removed after 1 s).
  engine::TemplateRef breakFX;
  /// Breaks of the rope so far (counted on every link of the rope, only with `limitBreakCount`).
  int breakCount = 0;

  void Break();
  /// Looks up the link this one's joint holds and that link's own joint.
  void GetConnectedObject();

  bool broken() const { return broken_; }

  void onCreate() override;
  void onEnable() override;
  void onPhysicsStep() override;

  static void describe(engine::TypeBuilder<Breakable>& t);

 private:
  bool bentTooFar() const;
  bool stretchedTooFar() const;

  engine::Ref<engine::HingeJoint> joint_;
  engine::Ref<engine::HingeJoint> connectedJoint_;
  engine::Ref<engine::SceneObject> connectedObject_;
  bool broken_ = false;
  bool jointGot_ = false;
  double time_ = 0.0;
};

}  // namespace game
