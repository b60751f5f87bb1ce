#include "ropes/PlayerRope.h"

namespace game {

void PlayerRope::describe(engine::TypeBuilder<PlayerRope>& t) {
  t.field("onRope", &PlayerRope::onRope);
}

LIANA_COMPONENT(PlayerRope)

}  // namespace game
