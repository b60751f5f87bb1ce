#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/data/Reflect.h"

namespace engine {
class Animator;
}

namespace game {

/// What a creature's animation lacks of the parameters its controller drives: "" when the
/// Animator's controller has them all (or when there is no Animator or controller to look at,
/// which the Animator's own field reports), else the message naming the first missing one.
std::string missingParameters(const engine::Animator* anim,
                              std::initializer_list<const char*> names);

/// The check of a creature's sound list: a call picks one of two or more clips at random.
std::string atLeastTwoClips(const std::vector<engine::SoundClip>& clips);

}  // namespace game
