#pragma once

// What the rope cutter and breakable links share: taking one link out of its rope. The link's
// hinge joint is switched off through the joint's own enabled flag (the climbing code reads that
// flag to let go and to refuse a catch), its collider stops being solid, its drawing is hidden,
// an effect plays where it was, and the rope's line is split at it.

#include <string>

#include "platform/data/Reflect.h"

namespace engine {
class HingeJoint;
class SceneObject;
}  // namespace engine

namespace game {

/// Why `link` cannot be taken out of its rope without breaking the rope's layout, or empty when
/// it can: a link without a body, or (on a holder drawn as a line, which splits by name) a link
/// without a name or with the name of another link of the same rope.
std::string linkCutProblem(const engine::SceneObject& link);

/// Checks the layout before a cut. A broken one is logged once per rope holder (or per link
/// without a holder) and the cut is refused.
bool linkCutAllowed(const engine::SceneObject& link);

/// Switches `joint` off, makes the link's collider a trigger and hides its renderer.
void detachLink(engine::SceneObject& link, engine::HingeJoint& joint);

/// A copy of `fx` at the link's position, removed 1 s later; nothing when `fx` is empty.
void playLinkEffect(engine::SceneObject& link, const engine::TemplateRef& fx);

/// Splits the rope at the link when its holder draws it as a line.
void splitRopeAt(engine::SceneObject& link, bool newMatPerChunk);

}  // namespace game
