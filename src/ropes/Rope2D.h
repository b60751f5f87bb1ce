#pragma once

#include <memory>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"
#include "ropes/PoolingSystem.h"

namespace engine {
class DistanceJoint;
class ParticleEffect;
}  // namespace engine

namespace game {

class UseLineRenderer;

/// Lays a rope out between two end objects A and B: a chain of link copies, each hinged to the
/// next, under one holder object. Links are numbered 1..N from A; link 1 and link N are triggers
/// without a hinge joint, link 2 carries a second hinge back to link 1, and the end objects hold
/// links 1 and N with distance joints of length 0.01 when the rope is connected to them.
///
/// The number of links is not fixed in advance: each link is placed by dividing the distance
/// left to B by the estimate of links left, and the rope ends as soon as a link lies within one
/// spacing unit of B. The spacing unit is 1.9 half-widths of the link template's drawing.
///
/// A plain object: RuntimeRope owns one and starts the timed build as its own sequence.
class Rope2D {
 public:
  /// Holder of the rope being (or last) built; Remove works on it.
  engine::Ref<engine::SceneObject> objHolder;
  /// Parent of the pooled link copies ("Available Chains Holder").
  engine::Ref<engine::SceneObject> availableChainsHolder;
  /// The link pool; without one, links are fresh copies of the template.
  std::unique_ptr<PoolingSystem> ropePool;

  /// What the line of the ropes built from now on is given besides its material and width:
  /// whether the camera keeps following a character hanging on it, and the leaves it plays when
  /// caught. A rope laid out in scene data carries these on its holder; a rope built at run
  /// time takes them from here.
  struct LineSettings {
    bool followCamera = false;
    engine::Ref<engine::ParticleEffect> leavesEffect;
  };
  LineSettings lineSettings;

  /// Finds (or makes) "Available Chains Holder" and fills a pool of `count` inactive copies of
  /// the link template named "availableChain" under it.
  void Initialize(engine::SceneObject& chainObject, int count);

  /// Builds the whole rope at once; the line component, when asked for, is added after link N
  /// and collects the links itself when it starts.
  void CreateRope(engine::SceneObject& objectsHolder, engine::SceneObject& chainObject,
                  engine::SceneObject& pointA, engine::SceneObject& pointB, bool lockFirstChain,
                  bool lockLastChain, bool connectToA, bool connectToB, bool hideEndObjects,
                  bool useLineRenderer, engine::MaterialAsset ropeMat, float ropeWidth,
                  int ropeLength);

  /// The same rope one link per `delay` seconds of scaled game time, as a timed sequence for the
  /// caller to start: link 1 at once, the line component added before it and handed each link.
  /// It ends after link N (and one more `delay`), or early when the holder, the line component
  /// or an end object is gone (the link being placed then stays where it is).
  engine::Sequence CreateRopeWithDelay(engine::SceneObject& objectsHolder,
                                       engine::SceneObject& chainObject,
                                       engine::SceneObject& pointA, engine::SceneObject& pointB,
                                       bool lockFirstChain, bool lockLastChain, bool connectToA,
                                       bool connectToB, bool hideEndObjects, bool useLineRenderer,
                                       engine::MaterialAsset ropeMat, float ropeWidth,
                                       int ropeLength, float delay);

  /// Takes the rope under objHolder apart: its inner links (those of the 3rd to the 4th-last
  /// hinge joint) go back to the pool, everything else under the holder, the holder included,
  /// is destroyed.
  void Remove();

  /// Half of the x size of the template's drawing: the link's half-width e.
  static float halfWidth(const engine::SceneObject& chainObject);
  /// The spacing unit s = 1.9 e.
  static float spacing(const engine::SceneObject& chainObject);
  /// The last distance joint on `end` or its descendants (hierarchy order) that holds no body.
  static engine::DistanceJoint* lastFreeDistanceJoint(const engine::SceneObject& end);

 private:
  struct Build;
  static Build makeBuild(engine::SceneObject& holder, engine::SceneObject& chainObject,
                         engine::SceneObject& pointA, engine::SceneObject& pointB,
                         bool lockFirstChain, bool lockLastChain, bool connectToA, bool connectToB,
                         bool hideEndObjects, bool useLineRenderer, engine::MaterialAsset ropeMat,
                         float ropeWidth, int ropeLength, bool timed);
  UseLineRenderer& addLine(engine::SceneObject& holder, const Build& b) const;
  engine::Sequence timedBuild(Build b, float delay);
  engine::SceneObject* takeLink(engine::SceneObject& chainObject);
  /// Places the next link (steps 1 to 8 of a build); null when no link could be had.
  engine::SceneObject* placeLink(Build& b);
  void placeFirst(Build& b, engine::SceneObject& link);
  void connectPrevious(Build& b, engine::SceneObject& previous, engine::SceneObject& link);
  void placeLast(Build& b, engine::SceneObject* previous, engine::SceneObject& link);
};

}  // namespace game
