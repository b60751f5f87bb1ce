/*
 * Holds checks for creature components that return "" when all is well and a message otherwise,
 * the form a field rule such as FrogController's hands back.
 */
#include "creatures/CreatureAnimation.h"

#include "platform/animation/Animator.h"

namespace game {

std::string missingParameters(const engine::Animator* anim,
                              std::initializer_list<const char*> names) {
  if (!anim || anim->controller.empty()) return "";
  auto controller = engine::AnimatorLibrary::global().find(anim->controller.name);
  if (!controller) return "";
  // Stops at the first missing name, so several gaps surface one at a time.
  for (const char* name : names)
    if (!controller->parameter(name))
      return "its controller \"" + anim->controller.name + "\" has no parameter \"" + name + "\"";
  return "";
}

std::string atLeastTwoClips(const std::vector<engine::SoundClip>& clips) {
  return clips.size() >= 2 ? "" : "expected at least 2 clips";
}

}  // namespace game
