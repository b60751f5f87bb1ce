#include "creatures/FrogController.h"

namespace game {

engine::Sequence FrogController::EnableFrogAfterInstructions() {
  ++releaseStarts_;
  co_return;
}

void FrogController::SleepFrog() {
  ++sleepRequests_;
}

void FrogController::describe(engine::TypeBuilder<FrogController>&) {}

LIANA_COMPONENT(FrogController)

}  // namespace game
