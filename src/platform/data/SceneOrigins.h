#pragma once

// Where the loader found each object it built: the file and JSON path of the object as written,
// and of every template instance laid over it, with the keys its components have in the files
// ("BoxCollider#feet"). Saving edits back into the scene files reads it; the loader fills it only
// when one is given (SceneFile::setOrigins), so normal play pays nothing for it.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {

class Component;
class SceneObject;

/// One place an object is written in: its own object entry, or an instance entry (an object
/// with "template") laid over a template's root.
struct SourceLayer {
  std::string file;
  std::string path;  // JSON pointer of the entry in the file ("" for a template's root)
  bool instance = false;
};

struct ObjectOrigin {
  /// The object's own entry first (in a template file for a template's objects), then the
  /// instance entries over it, innermost first.
  std::vector<SourceLayer> layers;
  /// The key of each component the data made.
  std::vector<std::pair<Ref<Component>, std::string>> componentKeys;

  /// The layer written in `file`, or null.
  const SourceLayer* layerIn(const std::string& file) const;
};

class SceneOrigins {
 public:
  void record(SceneObject& object, ObjectOrigin origin);
  /// The origin of a live object the loader built, or null (an object made at run time).
  const ObjectOrigin* find(const SceneObject& object) const;
  /// The key of a component in its files ("" when the data did not make it).
  std::string componentKey(const Component& component) const;
  /// Forgets objects that are gone.
  void prune();

  /// What a file held when the objects were built from it (or when it was last saved), so that a
  /// save does not write into a file that changed on disk since: its entries may have moved.
  void noteFile(const std::string& file, const std::string& content);
  /// Whether `content` is what `file` held when noted (true for a file never noted).
  bool sameAsNoted(const std::string& file, const std::string& content) const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Ref<SceneObject> object;
    ObjectOrigin origin;
  };
  std::unordered_map<const SceneObject*, Entry> entries_;
  std::unordered_map<std::string, std::size_t> files_;
};

}  // namespace engine
