#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

/// What keeps `link` (an object tagged "rope2D") from being a link of a built rope, or null when
/// nothing does: a built rope is a holder object whose children are the links, each named and
/// with a physics body, and the holder (or an ancestor of it) carries a UseLineRenderer.
const char* ropeLinkProblem(const engine::SceneObject& link);

/// One line for every active object tagged "rope2D" in the scene that has a layout problem,
/// each beginning with `where` (the scene's name). Inactive ones are link templates and pooled
/// copies, which hang on no rope yet.
std::vector<std::string> ropeLayoutErrors(const engine::Scene& scene, const std::string& where);

}  // namespace game
