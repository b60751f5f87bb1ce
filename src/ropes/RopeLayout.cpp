/*
 * Checks that the active tagged links of a scene hang in complete ropes, and turns the first
 * problem found on each link into one line of text.
 */
#include "ropes/RopeLayout.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "ropes/UseLineRenderer.h"

namespace game {

const char* ropeLinkProblem(const engine::SceneObject& link) {
  if (link.parent() == nullptr) return "has no holder object";
  if (link.getComponentInParent<UseLineRenderer>() == nullptr)
    return "has no UseLineRenderer on its holder";
  // UseLineRenderer::Split looks up the cut link by its name, so a link needs one.
  if (link.name().empty()) return "has no name";
  if (link.getComponent<engine::RigidBody>() == nullptr) return "has no RigidBody";
  return nullptr;
}

std::vector<std::string> ropeLayoutErrors(const engine::Scene& scene, const std::string& where) {
  std::vector<std::string> errors;
  for (engine::SceneObject* link : scene.findAllWithTag("rope2D")) {
    if (!link->activeInHierarchy()) continue;
    if (const char* problem = ropeLinkProblem(*link)) {
      // Null when the missing holder is itself the problem; the message then leaves out the
      // "under" part.
      const engine::SceneObject* holder = link->parent();
      errors.push_back(where + ": the rope link \"" + link->name() + "\"" +
                       (holder ? " under \"" + holder->name() + "\"" : std::string()) + " " +
                       problem + ": the character cannot catch this rope");
    }
  }
  return errors;
}

}  // namespace game
