/*
 * Counts lit triggers towards opening the goal and plays the ending once the character has reached
 * it. SetTriggerCount lights an image and raises the count shared through the GameManager; the
 * third one activates the object and calls EnableGoal, which swaps the indicator images for the
 * completion effects and switches the collider on. EnableFinishAnim later runs over several frames
 * and hides those effects again. CheckPointManager uses the two free functions as well, so play
 * and restore count in the same way.
 */
#include "flow/GoalMain.h"

#include <cstddef>
#include <string>

#include "flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

namespace {
// Volume taken off per step. With one step every 0.1 s, a fade from full volume lasts about a
// second.
constexpr float kAmbienceStep = 0.1f;
constexpr float kAmbienceStepTime = 0.1f;
constexpr float kFinishAnimHold = 1.1f;
constexpr int kTriggersToOpen = 3;
}  // namespace

void lightTriggerImage(const engine::Component& owner,
                       const std::vector<engine::Ref<engine::SpriteRenderer>>& images, int num) {
  // The sign is tested before the cast, which would turn -1 into a huge index. A number out of
  // range and an empty entry both end up as null and are logged below.
  engine::SpriteRenderer* image = (num >= 0 && static_cast<std::size_t>(num) < images.size())
                                      ? images[static_cast<std::size_t>(num)].get()
                                      : nullptr;
  if (!image) {
    owner.scene().log().error(std::string(owner.typeName()) + " on '" + owner.object().name() +
                              "': no triggersImage entry for trigger " + std::to_string(num));
    return;
  }
  image->color = engine::Color{255, 255, 255, 255};
}

int addLitTrigger(const engine::Component& owner) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) {
    owner.scene().log().error(std::string(owner.typeName()) + " on '" + owner.object().name() +
                              "': no GameManager to count the lit trigger");
    // Never equal to the opening count of 3, so callers need no test of their own for a missing
    // GameManager.
    return -1;
  }
  return ++gm->triggerCount;
}

void GoalMain::describe(engine::TypeBuilder<GoalMain>& t) {
  t.field("triggersImage", &GoalMain::triggersImage)
      .field("completedEffects", &GoalMain::completedEffects)
      .field("playerOnGoal", &GoalMain::playerOnGoal)
      .field("triggerEffectUI", &GoalMain::triggerEffectUI)
      .field("playerOnGoalSound", &GoalMain::playerOnGoalSound)
      .op("SetTriggerCount", &GoalMain::SetTriggerCount)
      .op("EnableGoal", &GoalMain::EnableGoal)
      .op("PlayerOnGoal", &GoalMain::PlayerOnGoal);
}

void GoalMain::onCreate() {
  takeOwnParts();
}

void GoalMain::takeOwnParts() {
  coll = getComponent<engine::Collider>();
  goalAmbience = getComponent<engine::AudioSource>();
}

void GoalMain::SetTriggerCount(int num) {
  lightTriggerImage(*this, triggersImage, num);
  if (addLitTrigger(*this) != kTriggersToOpen) return;
  object().setActive(true);
  EnableGoal();
}

void GoalMain::EnableGoal() {
  // The goal object may have been inactive until now.
  takeOwnParts();
  // The GameManager outlives the scene, so a count left at 3 could carry over; the next trigger
  // would then make it 4 and miss the exact match that opens a goal.
  if (GameManager* gm = GameManager::instance.get()) gm->triggerCount = 0;
  if (goalAmbience) goalAmbience->setVolume(1.0f);
  if (triggerEffectUI) triggerEffectUI->setActive(true);
  for (const auto& image : triggersImage)
    if (image) image->setEnabled(false);
  showCompletedEffects(true);
  if (coll) {
    coll->setEnabled(true);
  } else {
    scene().log().error("GoalMain on '" + object().name() +
                        "': no collider of its own to open for the character");
  }
}

void GoalMain::showCompletedEffects(bool on) {
  for (const auto& effect : completedEffects)
    if (effect) effect->setActive(on);
}

engine::Sequence GoalMain::EnableFinishAnim() {
  engine::Scene& s = scene();
  s.device().vibrate();
  const engine::Camera* camera = s.mainCamera();
  // The clip is placed at the camera, not at the goal; the goal's own position serves only when
  // there is no main camera.
  const engine::Vec3 at = camera ? camera->object().position() : object().position();
  engine::AudioSource::playClipAtPoint(s, playerOnGoalSound, at, 1.0f);
  if (!playerOnGoal.empty()) s.instantiate(playerOnGoal, object().position(), 0.0f);

  co_await engine::wait(kFinishAnimHold);
  // The ambience fades out in steps of 0.1 (ten from full volume), then the effects go.
  while (goalAmbience && goalAmbience->volume() > 0.0f) {
    goalAmbience->setVolume(goalAmbience->volume() - kAmbienceStep);
    co_await engine::wait(kAmbienceStepTime);
  }
  // Without an ambience source, or with one already silent, this follows directly after the hold.
  showCompletedEffects(false);
}

void GoalMain::PlayerOnGoal() {
  startSequence(EnableFinishAnim());
}

LIANA_COMPONENT(GoalMain)

}  // namespace game
