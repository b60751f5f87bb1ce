#pragma once

#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace game {

/// Inactive copies of one object (a rope's link template) kept for reuse. A plain object owned by
/// the rope builder; the copies are ordinary scene objects under `objectParent` and go with the
/// scene.
class PoolingSystem {
 public:
  /// Makes `initialSize` inactive copies of `obj`, named `name`, under `parent`.
  PoolingSystem(engine::SceneObject& obj, int initialSize, std::string name,
                engine::SceneObject* parent);

  /// Every copy the pool made and still tracks, in creation order.
  std::vector<engine::Ref<engine::SceneObject>> pooledObjects;
  /// The object copied.
  engine::Ref<engine::SceneObject> original;
  /// Name given to new and returned copies.
  std::string objectName = "ObjectName";
  /// Parent of new and returned copies.
  engine::Ref<engine::SceneObject> objectParent;

  /// An active copy ready for use: the first tracked copy that is not active in the scene
  /// (activated, its name and parent left to the caller), or else a new copy. Null only when the
  /// original is gone and no copy is free.
  engine::SceneObject* Create();
  /// Gives a copy back: under `objectParent`, renamed `objectName`, deactivated.
  void Remove(engine::SceneObject& obj);
  /// Stops tracking an object (one about to be destroyed).
  void RemoveFromList(engine::SceneObject& obj);

 private:
  engine::SceneObject& makeCopy();
};

}  // namespace game
