#include "world/TurtleController.h"

namespace game {

void TurtleController::MoveTurtle() {
  ++moveRequests_;
}

void TurtleController::describe(engine::TypeBuilder<TurtleController>&) {}

LIANA_COMPONENT(TurtleController)

}  // namespace game
