/*
 * Derives one running test from the "speed" value of the character's animator and uses it twice:
 * every frame to set the tree's "awake" boolean, and on contact to decide whether to rustle.
 */
#include "world/TreeState.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerMovement.h"

namespace game {

namespace {
// The character's movement speed above which it counts as running.
constexpr float kRunSpeed = 60.0f;
constexpr float kPitchMin = 0.8f;
constexpr float kPitchMax = 1.0f;
}  // namespace

void TreeState::describe(engine::TypeBuilder<TreeState>& t) {
  t.field("playerMovement", &TreeState::playerMovement, engine::required());
}

void TreeState::onCreate() {
  treeAnim = getComponent<engine::Animator>();
  treeSound = getComponent<engine::AudioSource>();
}

// A missing movement or animator counts as not running, and so does a speed of exactly 60.
bool TreeState::playerRuns() const {
  if (!playerMovement || !playerMovement->playerAnim) return false;
  return playerMovement->playerAnim->getFloat(playerSpeed) > kRunSpeed;
}

void TreeState::onFrame() {
  TreeAnimation();
}

void TreeState::TreeAnimation() {
  if (treeAnim) treeAnim->setBool(awake, playerRuns());
}

void TreeState::onTriggerBegin(engine::Collider& other) {
  // Speed is tested only as the contact begins; a character that walks in and then starts running
  // makes no rustle.
  if (!other.object().compareTag("Player") || !playerRuns()) return;
  randomPitch = scene().random().range(kPitchMin, kPitchMax);
  if (!treeSound) return;
  treeSound->setPitch(randomPitch);
  treeSound->play();
}

LIANA_COMPONENT(TreeState)

}  // namespace game
