#pragma once

// Animation controllers as data: scenes/animators/<Name>.json holds the parameters, states (with
// their animation events) and transitions of one AnimatorController. docs/scene-format.md
// describes the format.

#include <string>

#include "platform/animation/Animator.h"
#include "platform/data/ValueJson.h"

namespace engine {

/// Reads a controller document; `name` becomes the controller's name. Checks every value and
/// then the controller as a whole (AnimatorController::validate) and every event's call. On
/// failure returns false with one "file: path: message" line in `error`.
bool readAnimatorController(const Json& doc, const std::string& file, const std::string& name,
                            AnimatorController& out, std::string& error);
/// The same from a file.
bool loadAnimatorController(const std::string& path, const std::string& name,
                            AnimatorController& out, std::string& error);
/// A controller in the file's form.
Json animatorControllerJson(const AnimatorController& controller);

}  // namespace engine
