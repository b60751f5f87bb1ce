/*
 * Holds the separate steps for taking a link out of its rope, which the caller runs in order. The
 * layout check has to come first, since the split is given only the link's name and nothing here
 * undoes a detach. The one state kept between calls is the list of ropes already reported.
 */
#include "ropes/LinkCut.h"

#include <algorithm>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Renderer.h"
#include "ropes/UseLineRenderer.h"

namespace game {

using engine::Ref;
using engine::SceneObject;

namespace {

// Ropes (or lone links) whose broken layout was already reported, so a rope swept again and
// again says so once.
std::vector<Ref<SceneObject>>& reported() {
  static std::vector<Ref<SceneObject>> seen;
  return seen;
}

bool reportOnce(const SceneObject& about) {
  auto& seen = reported();
  // Emptied references go first, so the list does not keep growing with ropes that are gone.
  std::erase_if(seen, [](const Ref<SceneObject>& r) { return !r; });
  const bool known = std::any_of(seen.begin(), seen.end(),
                                 [&](const Ref<SceneObject>& r) { return r.get() == &about; });
  // The cast only allows a reference to be stored; nothing is changed through it.
  if (!known) seen.emplace_back(const_cast<SceneObject*>(&about));
  return !known;
}

}  // namespace

std::string linkCutProblem(const SceneObject& link) {
  if (link.getComponent<engine::RigidBody>() == nullptr) return "the link has no body";
  const SceneObject* holder = link.parent();
  if (holder == nullptr || holder->getComponent<UseLineRenderer>() == nullptr) return {};
  if (link.name().empty()) return "the link has no name";
  // Children no longer alive are passed over, so a destroyed namesake does not block the cut.
  for (const SceneObject* other : holder->children())
    if (other != &link && other->isAlive() && other->name() == link.name())
      return "another link of the rope has the same name";
  return {};
}

bool linkCutAllowed(const SceneObject& link) {
  const std::string problem = linkCutProblem(link);
  if (problem.empty()) return true;
  // Keyed by the holder: a rope with several bad links logs just the first problem met.
  const SceneObject& about = link.parent() != nullptr ? *link.parent() : link;
  if (reportOnce(about))
    link.scene().log().error("rope \"" + about.name() + "\" cannot be cut at \"" + link.name() +
                             "\": " + problem);
  return false;
}

void detachLink(SceneObject& link, engine::HingeJoint& joint) {
  joint.setEnabled(false);
  if (auto* collider = link.getComponent<engine::Collider>()) collider->setTrigger(true);
  if (auto* renderer = link.getComponent<engine::Renderer>()) renderer->setEnabled(false);
}

void playLinkEffect(SceneObject& link, const engine::TemplateRef& fx) {
  if (fx.empty()) return;
  engine::Scene& scene = link.scene();
  // Removal is scheduled as soon as the copy exists, so the caller has nothing to keep or clean
  // up.
  if (SceneObject* copy = scene.instantiate(fx, link.position(), 0.0f)) scene.destroy(*copy, 1.0f);
}

// A link without a parent, or under a holder without a line, gets no split; its detached joint
// alone parts the rope.
void splitRopeAt(SceneObject& link, bool newMatPerChunk) {
  SceneObject* holder = link.parent();
  if (holder == nullptr) return;
  if (auto* line = holder->getComponent<UseLineRenderer>())
    line->Split(link.name(), newMatPerChunk);
}

}  // namespace game
