/*
 * Keeps copies of one scene object for reuse, with being inactive in the hierarchy as the only
 * sign that a copy is free: Remove switches it off, and Create takes the first one that is off
 * before it makes another.
 */
#include "ropes/PoolingSystem.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace game {

using engine::Ref;
using engine::SceneObject;

PoolingSystem::PoolingSystem(SceneObject& obj, int initialSize, std::string name,
                             SceneObject* parent)
    : original(obj), objectName(std::move(name)), objectParent(parent) {
  pooledObjects.reserve(static_cast<std::size_t>(std::max(0, initialSize)));
  for (int i = 0; i < initialSize; ++i) makeCopy().setActive(false);
}

SceneObject& PoolingSystem::makeCopy() {
  SceneObject& copy = original->scene().instantiate(*original, {}, 0.0f);
  copy.setName(objectName);
  copy.setParent(objectParent.get());
  pooledObjects.emplace_back(copy);
  return copy;
}

SceneObject* PoolingSystem::Create() {
  // Destroyed copies leave empty references, which must go before the loop below dereferences
  // them.
  std::erase_if(pooledObjects, [](const Ref<SceneObject>& o) { return !o; });
  for (const Ref<SceneObject>& o : pooledObjects) {
    if (!o->activeInHierarchy()) {
      o->setActive(true);
      return o.get();
    }
  }
  if (!original) return nullptr;
  SceneObject& copy = makeCopy();
  // A copy of an inactive template starts inactive too; the caller wants it in use.
  copy.setActive(true);
  return &copy;
}

void PoolingSystem::Remove(SceneObject& obj) {
  // Nothing is added to pooledObjects here, so only a copy that is still tracked can be handed out
  // again.
  obj.setParent(objectParent.get());
  obj.setName(objectName);
  obj.setActive(false);
}

void PoolingSystem::RemoveFromList(SceneObject& obj) {
  std::erase_if(pooledObjects, [&](const Ref<SceneObject>& o) { return o.get() == &obj; });
}

}  // namespace game
