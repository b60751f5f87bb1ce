#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class LineRenderer;
class ParticleEffect;
}  // namespace engine

namespace game {

/// Draws a rope as one textured line through its links, on the rope's holder (the links'
/// parent): the line is set up when the component starts (or by the builder's first AddChain),
/// refreshed every frame, and the holder removes itself once it has no links left. It also plays
/// the rope's leaves when the character grabs it, tells the climbing code whether the camera
/// keeps following, and splits the rope when a link is cut or broken.
class UseLineRenderer : public engine::Component {
 public:
  /// Some instance has created "Broken Chains Holder" in this run. Class-wide and never reset
  /// by the game, also not by a scene load: ropes in later scenes park cut links at the root.
  static bool brokenChainsHolderCreated;

  /// The line's material; its texture tiling is rescaled on splits with new materials.
  engine::MaterialAsset ropeMaterial;
  /// Line width at both ends, world units; 0 or less: the x size of the first link's drawing.
  float width = 0.0f;
  /// Play `leavesEffect` when the character grabs the rope.
  bool useLeaves = false;
  engine::Ref<engine::ParticleEffect> leavesEffect;
  /// The camera keeps following the character while it hangs on this rope.
  bool followCamera = false;

  /// Appends one link (the timed builder hands over each link it places).
  void AddChain(engine::SceneObject& chain);
  /// Splits the rope at the link named `name`: the links before it stay, the cut link and links
  /// whose joint no longer holds are parked, the rest move to a new holder "new part" with its
  /// own line. With `newMatPerChunk` each piece gets its own material, tiled so that the
  /// texture keeps its density per link.
  void Split(const std::string& name, bool newMatPerChunk);
  /// Plays the leaves (with their child effects) when `useLeaves` is set.
  void LeavesState();

  /// The line drawn, or null before it is set up.
  engine::LineRenderer* line() const { return lineRend_.get(); }
  /// The links the line passes through, in order.
  const std::vector<engine::Ref<engine::SceneObject>>& chains() const { return chains_; }
  bool started() const { return started_; }
  float startChainCount() const { return startChainCount_; }

  void onStart() override;
  void onFrame() override;

  static void describe(engine::TypeBuilder<UseLineRenderer>& t);

 private:
  void startStep();
  engine::LineRenderer& ensureLine();
  void collectChildren();
  /// Copies every link's world position into the line, or says false at the first dead link.
  bool copyLinks(engine::LineRenderer& line) const;
  engine::SceneObject* parkingPlace() const;

  engine::Ref<engine::LineRenderer> lineRend_;
  std::vector<engine::Ref<engine::SceneObject>> chains_;
  bool hasChains_ = false;  // the list exists (it may be empty)
  engine::Ref<engine::SceneObject> brokenChainsHolder_;
  engine::Ref<engine::SceneObject> tr_;
  bool started_ = false;
  float startChainCount_ = 0.0f;
};

}  // namespace game
