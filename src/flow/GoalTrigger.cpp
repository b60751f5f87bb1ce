/*
 * Turns the character's first touch into a recorded checkpoint and a lit trigger at the goal. The
 * contact starts one timed sequence: the sound and the spawned copy come first, the record and the
 * goal follow after 0.25 s, and the copy and the trigger itself are removed 3.5 s later. The
 * checkpoint is recorded before the goal is told, so the record already holds this trigger if the
 * goal opens.
 */
#include "flow/GoalTrigger.h"

#include "flow/GameManager.h"
#include "flow/GoalMain.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"

namespace game {

namespace {
constexpr float kPitchMin = 0.6f;
constexpr float kPitchMax = 0.8f;
// The spawned copy sits this much nearer the viewer than the trigger.
constexpr float kCopyDepthOffset = 0.2f;
constexpr float kEffectDelay = 0.25f;
constexpr float kRemoveDelay = 3.5f;
}  // namespace

void GoalTrigger::describe(engine::TypeBuilder<GoalTrigger>& t) {
  t.field("goalMain", &GoalTrigger::goalMain)
      .field("goalTriggerEffect", &GoalTrigger::goalTriggerEffect)
      .field("GoaltriggerActivated", &GoalTrigger::GoaltriggerActivated)
      .field("triggerNum", &GoalTrigger::triggerNum)
      .field("spawnSceneState", &GoalTrigger::spawnSceneState);
}

void GoalTrigger::onCreate() {
  triggerSound = getComponent<engine::AudioSource>();
}

void GoalTrigger::onTriggerBegin(engine::Collider& other) {
  if (once || !other.object().compareTag("Player")) return;
  startSequence(TriggerActivated());
}

engine::Sequence GoalTrigger::TriggerActivated() {
  // Set before the first wait: the trigger stays in the scene for 0.25 + 3.5 = 3.75 s, and a new
  // contact in that time would otherwise record and count it again.
  once = true;
  engine::Scene& s = scene();
  randomPitch = s.random().range(kPitchMin, kPitchMax);
  if (triggerSound) {
    triggerSound->setPitch(randomPitch);
    triggerSound->play();
  }
  const engine::Vec3 p = object().position();
  engine::Ref<engine::SceneObject> copy;
  if (!GoaltriggerActivated.empty())
    copy =
        s.instantiate(GoaltriggerActivated, engine::Vec3(p.x, p.y, p.z - kCopyDepthOffset), 0.0f);

  co_await engine::wait(kEffectDelay);
  hideStandingEffect();
  // A missing GameManager or goalMain is logged and the sequence goes on, so the trigger is still
  // removed at the end.
  if (GameManager* gm = GameManager::instance.get()) {
    gm->AddCheckpoint(triggerNum, spawnSceneState);
  } else {
    s.log().error("GoalTrigger on '" + object().name() +
                  "': no GameManager to record the checkpoint in");
  }
  if (goalMain) {
    goalMain->SetTriggerCount(triggerNum);
  } else {
    s.log().error("GoalTrigger on '" + object().name() + "': no goalMain to light");
  }

  co_await engine::wait(kRemoveDelay);
  // Empty when no template was set, or when the copy has gone during the waits.
  if (copy) s.destroy(*copy);
  s.destroy(object());
}

void GoalTrigger::hideStandingEffect() {
  if (!goalTriggerEffect) return;
  // Both alpha keys at 0: from now on every particle is fully transparent.
  const engine::Color white{255, 255, 255, 255};
  goalTriggerEffect->colorOverLifetimeEnabled = true;
  goalTriggerEffect->colorOverLifetime.setKeys({{0.0f, white}, {0.0f, white}},
                                               {{0.0f, 0.0f}, {0.0f, 0.0f}});
}

LIANA_COMPONENT(GoalTrigger)

}  // namespace game
