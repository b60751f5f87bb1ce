#include "creatures/InsectController.h"

namespace game {

void InsectController::SleepInsect() {
  ++sleepRequests_;
}

void InsectController::describe(engine::TypeBuilder<InsectController>&) {}

LIANA_COMPONENT(InsectController)

}  // namespace game
