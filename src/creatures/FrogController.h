#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace game {

/// A frog. This class holds only what the character needs (the release of the tutorial frog,
/// started on the frog by the character's frog tutorial) until the frog itself is built; until
/// then the sequence only counts its starts.
class FrogController : public engine::Component {
 public:
  /// Releases the tutorial frog, a timed sequence started on this component.
  engine::Sequence EnableFrogAfterInstructions();

  /// How many times the release was started (observation until the real one exists).
  int releaseStarts() const { return releaseStarts_; }

  static void describe(engine::TypeBuilder<FrogController>& t);

 private:
  int releaseStarts_ = 0;
};

}  // namespace game
