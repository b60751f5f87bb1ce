#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"
#include "platform/render/ParticleEffect.h"
#include "ropes/Rope2D.h"

namespace game {

/// Builds ropes at run time: the tuning of one rope between `pointA` and `pointB`, or of a ring
/// of ropes through the children of `pointsHolder`. It prepares a pool of 50 link copies when it
/// starts; key C builds (one timed build per rope), key R removes the rope built last.
/// Problems are warnings in the log; the request is then dropped and nothing changes.
class RuntimeRope : public engine::Component {
 public:
  /// The link template: a renderer, a collider, a physics body and a hinge joint, tagged
  /// "rope2D". An inactive object in the scene serves well.
  engine::Ref<engine::SceneObject> chainObject;
  /// Optional: a parent whose children, in order, are the points of a ring of ropes.
  engine::Ref<engine::SceneObject> pointsHolder;
  /// With `pointsHolder`: also the closing rope from the last point back to the first.
  bool connectEndPoints = true;
  engine::Ref<engine::SceneObject> pointA;
  engine::Ref<engine::SceneObject> pointB;
  /// Link 1 kinematic when not connected to A.
  bool lockFirstChain = false;
  /// Link N kinematic when not connected to B.
  bool lockLastChain = false;
  /// Tie link 1 to A (link N to B) with a distance joint.
  bool connectToA = true;
  bool connectToB = true;
  /// Hide the renderers of links 1 and N.
  bool hideEndChains = true;
  /// Link count factor over the same distance (1 = one link per spacing unit); raised to 1 at
  /// start when below.
  int ropeLength = 1;
  /// Draw the rope as one line instead of the links' own renderers.
  bool useLineRenderer = false;
  engine::MaterialAsset ropeMat;
  /// Seconds between two links of the timed build.
  float delay = 0.01f;
  /// The line's width; 0 or less: the template's drawn width.
  float ropeWidth = 0.0f;
  /// The camera keeps following a character hanging on the ropes built here.
  bool followCamera = false;
  /// Optional: the leaves the ropes built here play when the character catches them.
  engine::Ref<engine::ParticleEffect> leavesEffect;
  /// Build the ropes once when the scene starts, as key C does (scenes that hang their ropes
  /// from the start).
  bool createOnStart = false;

  /// Prepares the end objects and starts one timed build between pointA and pointB.
  void Create();
  /// What key C does: checks the wiring, then builds one rope, or the ring of ropes.
  void CreateRequested();
  /// What key R does: removes the rope built last.
  void RemoveRequested();

  /// The builder (its pool, the holder of the last rope).
  Rope2D& rope() { return rope_; }
  engine::SceneObject* chainsHolder() const { return chainsHolder_.get(); }

  void onStart() override;
  void onFrame() override;

  static void describe(engine::TypeBuilder<RuntimeRope>& t);

 private:
  bool templateReady(bool warn);
  void prepareEnd(engine::SceneObject& end);

  engine::Ref<engine::SceneObject> chainsHolder_;
  std::vector<engine::Ref<engine::SceneObject>> pointsHolderArray_;
  Rope2D rope_;
};

}  // namespace game
