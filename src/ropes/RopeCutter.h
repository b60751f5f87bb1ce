#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
class Camera;
class Collider;
class TrailRenderer;
}  // namespace engine

namespace game {

/// A blade that follows the finger (or the mouse) while it is down and cuts the rope links it
/// passes through: the link's joint goes off and the rope splits there. The cutter object also
/// carries a trigger collider, a trail and a sound source.
///
/// A link counts as passed through when the cutter's trigger contact with it ends, or when the
/// stretch the cutter jumped over between two frames crosses it, so a fast swipe does not skip
/// a rope. After a cut (or a cut refused by the per-rope count) the cutter rests for 0.2 s, so
/// one swipe across a rope cuts it once. Nothing is cut while the game is paused.
class RopeCutter : public engine::Component {
 public:
  /// Follow the first touch instead of the mouse.
  bool useTouch = false;
  engine::SoundClip cutSound;
  /// Effect shown where a link was cut (removed after 1 s).
  engine::TemplateRef cutFX;
  /// Count cuts against `maxCutCount`.
  bool limitCutCount = false;
  /// Cuts allowed in total.
  int maxCutCount = 5;
  /// Count cuts per rope holder against `maxCutPerObject`.
  bool limitCutPerObject = false;
  /// Cuts allowed per rope holder; a piece split off by a cut starts afresh.
  int maxCutPerObject = 2;
  /// Each piece gets its own material, tiled to keep the texture density per link.
  bool newMatPerChunk = true;
  /// The camera is a perspective one: the cutter then stands `distanceFromCam` in front of it
  /// (the camera here is orthographic, so this only sets the cutter's depth).
  bool perspectiveCam = false;
  float distanceFromCam = 9.0f;

  bool cutting() const { return cutting_; }
  int cutCount() const { return cutCount_; }

  void onStart() override;
  void onFrame() override;
  void onTriggerEnd(engine::Collider& other) override;

  static void describe(engine::TypeBuilder<RopeCutter>& t);

 private:
  bool pointer(engine::Vec2& screen) const;
  engine::Vec3 cutterPosition(engine::Vec2 screen) const;
  void sweep(engine::Vec2 from, engine::Vec2 to);
  void tryCut(engine::Collider& link);
  bool perRopeCountAllows(engine::SceneObject& holder);
  double now() const;

  bool cutting_ = false;
  bool cut_ = true;
  int cutCount_ = 0;
  double lastCutTime_ = 0.0;
  float trailRendTime_ = 0.0f;
  double dragEndTime_ = 0.0;
  engine::Ref<engine::Camera> cam_;
  engine::Ref<engine::AudioSource> audioSrc_;
  engine::Ref<engine::TrailRenderer> trailRend_;
  /// Per rope holder: the cuts it has taken minus one.
  std::vector<std::pair<engine::Ref<engine::SceneObject>, int>> ropeHash_;
};

}  // namespace game
