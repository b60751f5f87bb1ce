#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace game {

/// An insect. This class holds only what the character's projectile needs (putting it to
/// sleep) until the creature itself is built with the creatures; until then a sleep only counts
/// the request.
class InsectController : public engine::Component {
 public:
  /// Puts the creature to sleep for a few seconds.
  void SleepInsect();

  /// How many sleeps were asked for (observation until the real sleep exists).
  int sleepRequests() const { return sleepRequests_; }

  static void describe(engine::TypeBuilder<InsectController>& t);

 private:
  int sleepRequests_ = 0;
};

}  // namespace game
