/*
 * Keeps the carrying flag and the animator's "drag" boolean in step; without an animator only the
 * flag changes.
 */
#include "world/PlayerDrag.h"

#include "platform/animation/Animator.h"

namespace game {

void PlayerDrag::DragState(bool drag) {
  isDragging = drag;
  if (playerAnim) playerAnim->setBool("drag", drag);
}

void PlayerDrag::describe(engine::TypeBuilder<PlayerDrag>& t) {
  t.field("isDragging", &PlayerDrag::isDragging).field("playerAnim", &PlayerDrag::playerAnim);
}

LIANA_COMPONENT(PlayerDrag)

}  // namespace game
