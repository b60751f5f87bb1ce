/*
 * Remembers where each loaded object was written, keyed by the object's address, and a hash of
 * each noted file. A Ref beside each address lets find() tell a live object from a gone one, and
 * componentKey() relies on find() for that check.
 */
#include "platform/data/SceneOrigins.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <functional>

namespace engine {

const SourceLayer* ObjectOrigin::layerIn(const std::string& file) const {
  for (const SourceLayer& l : layers)
    if (l.file == file) return &l;
  return nullptr;
}

void SceneOrigins::record(SceneObject& object, ObjectOrigin origin) {
  // A later record for the same address replaces the earlier one, so a reused address takes its
  // new owner's origin.
  entries_[&object] = Entry{Ref<SceneObject>(object), std::move(origin)};
}

const ObjectOrigin* SceneOrigins::find(const SceneObject& object) const {
  auto it = entries_.find(&object);
  // An address reused by a newer object is not the object recorded there.
  if (it == entries_.end() || it->second.object.get() != &object) return nullptr;
  return &it->second.origin;
}

std::string SceneOrigins::componentKey(const Component& component) const {
  const ObjectOrigin* origin = find(component.object());
  if (!origin) return {};
  for (const auto& [ref, key] : origin->componentKeys)
    if (ref.get() == &component) return key;
  return {};
}

void SceneOrigins::noteFile(const std::string& file, const std::string& content) {
  // Only a hash is kept, so noting and checking must use the same form of text.
  files_[file] = std::hash<std::string>{}(content);
}

bool SceneOrigins::sameAsNoted(const std::string& file, const std::string& content) const {
  auto it = files_.find(file);
  return it == files_.end() || it->second == std::hash<std::string>{}(content);
}

void SceneOrigins::prune() {
  std::erase_if(entries_, [](const auto& e) { return !e.second.object; });
}

}  // namespace engine
