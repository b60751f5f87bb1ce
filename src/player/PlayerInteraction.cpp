#include "player/PlayerInteraction.h"

namespace game {

void PlayerInteraction::describe(engine::TypeBuilder<PlayerInteraction>&) {}

LIANA_COMPONENT(PlayerInteraction)

}  // namespace game
