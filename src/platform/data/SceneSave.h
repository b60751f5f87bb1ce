#pragma once

// Saving edits made in a running scene back into its files, in the files' own layout: an object
// written in the file gets the new value in its own entry; an object that comes from a template
// gets it on the instance entry (its "components", or "overrides" by child name path), and there
// only while it differs from the template's value (a value set back to the template's is taken
// out again). Ids, template references, key order and everything not edited stay as written.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/data/ValueJson.h"

namespace engine {

class Component;
class SceneFile;
class SceneObject;
class SceneOrigins;
struct ProjectSettings;

/// One edited property of a live object: "position", "rotation", "scale" or "active" of the
/// object itself (no component), or a described field (or "enabled") of one of its components.
/// It keeps the value as edited, so that what the game then does to the object (a body falling,
/// a component changing its own field) is not what gets saved; without one, the live value is.
struct SceneEdit {
  Ref<SceneObject> object;
  Ref<Component> component;
  std::string property;
  std::shared_ptr<const ValueBox> value;
  const ValueType* valueType = nullptr;

  bool sameProperty(const SceneEdit& other) const {
    return object == other.object && component == other.component && property == other.property;
  }
};

/// An edit that has no place in a file, and why.
struct SaveProblem {
  SceneEdit edit;
  std::string message;  // "'Glow' position: a sibling before it has the same name..."
};

class SceneWriter {
 public:
  /// `files` builds templates to compare with (it keeps its own origins untouched).
  SceneWriter(SceneFile& files, const SceneOrigins& origins, const ProjectSettings& settings);

  /// Writes into `doc`, the document of `file`, the current value of each edited property that
  /// has a place in that file. An edit that has none (an object made at run time, a child a name
  /// path cannot reach, a reference to an object without an id) adds a line to `problems`.
  /// Returns how many edits were written.
  int apply(Json& doc, const std::string& file, std::span<const SceneEdit> edits,
            std::vector<SaveProblem>& problems);

 private:
  SceneFile& files_;
  const SceneOrigins& origins_;
  const ProjectSettings& settings_;
};

/// The document as text in the layout of the file it was read from (`asRead`, the file's text):
/// a file written one value a line stays so; any other gets the dump's layout, vectors and short
/// lists on one line (platform/data/SceneDump.h).
std::string documentText(const Json& doc, const std::string& asRead);

/// The template file `object` comes from most closely (the innermost template its entry or an
/// instance over it is written in, other than `sceneFile`), or "" when it is written in the
/// scene file alone.
std::string templateFileOf(const SceneOrigins& origins, const SceneObject& object,
                           const std::string& sceneFile);

}  // namespace engine
