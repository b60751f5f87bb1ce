#pragma once

// A loaded scene written back in the scene file format, fully expanded: no templates, every
// object with an id, every component with all of its described fields. Loading a dump gives the
// same scene again, so a dump shows exactly what a scene file (with its templates) amounts to.

#include <span>
#include <string>

#include "platform/ValueJson.h"

namespace engine {

class Scene;
class SceneObject;
struct ProjectSettings;

/// The scene's live root objects (survivors included) as a scene document.
Json dumpScene(const Scene& scene);
/// The given root objects and their subtrees as a scene document. References to objects outside
/// the subtrees are written as null.
Json dumpObjects(std::span<SceneObject* const> roots, const ProjectSettings& settings);
/// The document as text, two-space indented, ending in a newline.
std::string dumpText(const Json& doc);

}  // namespace engine
