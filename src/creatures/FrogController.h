#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace game {

/// A frog. This class holds only what the character needs (the release of the tutorial frog,
/// started on the frog by the character's frog tutorial, and the sleep the character's projectile
/// asks for) until the frog itself is built with the creatures; until then both only count their
/// calls.
class FrogController : public engine::Component {
 public:
  /// Releases the tutorial frog, a timed sequence started on this component.
  engine::Sequence EnableFrogAfterInstructions();

  /// Puts the frog to sleep for a few seconds.
  void SleepFrog();

  /// How many times the release was started (observation until the real one exists).
  int releaseStarts() const { return releaseStarts_; }
  /// How many sleeps were asked for (observation until the real sleep exists).
  int sleepRequests() const { return sleepRequests_; }

  static void describe(engine::TypeBuilder<FrogController>& t);

 private:
  int releaseStarts_ = 0;
  int sleepRequests_ = 0;
};

}  // namespace game
