#include "creatures/PlantController.h"

namespace game {

void PlantController::SleepPlant() {
  ++sleepRequests_;
}

void PlantController::describe(engine::TypeBuilder<PlantController>&) {}

LIANA_COMPONENT(PlantController)

}  // namespace game
