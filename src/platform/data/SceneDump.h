#pragma once

// A loaded scene written back in the scene file format, fully expanded: no templates, every
// object with an id, every component with all of its described fields. Loading a dump gives the
// same scene again, so a dump shows exactly what a scene file (with its templates) amounts to.

#include <span>
#include <string>
#include <string_view>

#include "platform/data/ValueJson.h"

namespace engine {

class Scene;
class SceneLoader;
class SceneObject;
struct ProjectSettings;

/// The scene's live root objects (survivors included) as a scene document.
Json dumpScene(const Scene& scene);
/// The given root objects and their subtrees as a scene document. References to objects outside
/// the subtrees are written as null.
Json dumpObjects(std::span<SceneObject* const> roots, const ProjectSettings& settings);
/// Loads scene `name` through `loader` and dumps it as built, before any component hook has run:
/// what the data says, without what components then make at run time. The scene is first
/// loaded for real in a scene of its own (so every check of a load applies), then built again
/// for the dump. False, with the load error, when the scene does not load.
bool dumpSceneData(SceneLoader& loader, std::string_view name, const ProjectSettings& settings,
                   Json& out, std::string& error);

/// The document as text, two-space indented, ending in a newline.
std::string dumpText(const Json& doc);

}  // namespace engine
