/*
 * Moves a cage between two stops while one of two flags is up. A lever first calls SetGoing or
 * SetReturn, which records the trip and starts the loop sound, and then raises the matching flag;
 * from then on onFrame advances the trip until the end test on y clears the flag and plays the
 * stop sound. The trigger callbacks work apart from this and parent the player to the cage.
 */
#include "world/ElevatorController.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "world/LeaverController.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
// A trip ends once the cage is this close (in y) to its stop.
constexpr float kEndSlack = 0.1f;
// The pulley's turn per frame of a trip, degrees, whatever the frame's length.
constexpr float kPulleyTurn = 5.0f;

/// The remainder of t divided by 1, with the sign of t.
float remainder1(double t) {
  // fmod keeps the sign of its first argument: 12.25 gives 0.25 and -12.25 gives -0.25, so the two
  // ropes get opposite offsets. The division is done in double before narrowing, so the fraction
  // of a large clock value keeps its precision.
  return static_cast<float>(std::fmod(t, 1.0));
}
}  // namespace

void ElevatorController::describe(engine::TypeBuilder<ElevatorController>& t) {
  t.field("speed", &ElevatorController::speed, engine::nonNegative())
      .field("leaverOn", &ElevatorController::leaverOn)
      .field("leaverOff", &ElevatorController::leaverOff)
      .field("bottomPos", &ElevatorController::bottomPos, engine::required())
      .field("topPos", &ElevatorController::topPos, engine::required())
      .field("pulley", &ElevatorController::pulley)
      .field("ropeLeft", &ElevatorController::ropeLeft)
      .field("ropeRight", &ElevatorController::ropeRight)
      .field("sounds", &ElevatorController::sounds)
      .field("pressNumDir", &ElevatorController::pressNumDir);
}

void ElevatorController::onCreate() {
  elevatorSound = getComponent<engine::AudioSource>();
  // A trip flag set in the data before any trip began would send the cage toward the origin.
  if (leaverOn || leaverOff) {
    scene().log().warning("ElevatorController on '" + object().name() +
                          "': a trip set before any lever was pulled is ignored");
    leaverOn = leaverOff = false;
  }
}

void ElevatorController::onStart() {
  // One lever pointing at this cage is enough; the warning is reached only when the search finds
  // none.
  for (const LeaverController* lever : scene().findObjectsOfType<LeaverController>())
    if (lever->elevatorController.get() == this) return;
  scene().log().warning("ElevatorController on '" + object().name() +
                        "': no lever works this elevator; it stays where it is");
}

// ---- trips ----

void ElevatorController::startTrip(const engine::Ref<engine::SceneObject>& stop) {
  startPosition = object().position();
  // An unset stop gives a trip of zero length: its blend factor is 1, so the first frame of travel
  // already passes the end test.
  const Vec3 end = stop ? stop->position() : startPosition;
  trip = Journey::begin(startPosition, end, speed, scene().time().time);
  playClip(0, true);
}

void ElevatorController::SetGoing() {
  startTrip(topPos);
}

void ElevatorController::SetReturn() {
  startTrip(bottomPos);
}

void ElevatorController::onFrame() {
  if (leaverOn) MovementGoing();
  if (leaverOff) MovementReturn();
}

void ElevatorController::travel(bool up) {
  const double now = scene().time().time;
  object().setPosition(trip.step(object().position(), now));
  if (pulley) pulley->setLocalRotation(pulley->localRotation() + (up ? -kPulleyTurn : kPulleyTurn));
  const float upward = remainder1(-now);
  const float downward = remainder1(now);
  if (ropeLeft) ropeLeft->material().textureOffset = Vec2(0.0f, up ? upward : downward);
  if (ropeRight) ropeRight->material().textureOffset = Vec2(0.0f, up ? downward : upward);
}

void ElevatorController::MovementGoing() {
  travel(true);
  // For a stop at y = 10 the trip ends at 9.9 or above, and the cage stays at the height it
  // reached, with no snap to the stop.
  if (object().position().y >= trip.end.y - kEndSlack) {
    leaverOn = false;
    arrive();
  }
}

void ElevatorController::MovementReturn() {
  travel(false);
  if (object().position().y <= trip.end.y + kEndSlack) {
    leaverOff = false;
    arrive();
  }
}

void ElevatorController::arrive() {
  if (elevatorSound) elevatorSound->stop();
  playClip(1, false);
}

void ElevatorController::playClip(std::size_t index, bool loop) {
  if (!elevatorSound) return;
  elevatorSound->setLoop(loop);
  // With no entry at this index the source plays the clip it already holds.
  if (index < sounds.size()) elevatorSound->setClip(sounds[index]);
  elevatorSound->play();
}

// ---- carrying ----

void ElevatorController::onTriggerBegin(engine::Collider& other) {
  // once holds from the first player contact until an exit, so a further contact in between does
  // not attach again.
  if (other.object().compareTag("Player") && !once) EnableChildPlayer(other);
}

void ElevatorController::onTriggerEnd(engine::Collider& other) {
  if (other.object().compareTag("Player")) DisableChildPlayer(other);
}

void ElevatorController::EnableChildPlayer(engine::Collider& other) {
  once = true;
  other.object().setParent(&object(), true);
}

void ElevatorController::DisableChildPlayer(engine::Collider& other) {
  once = false;
  other.object().setParent(nullptr, true);
}

LIANA_COMPONENT(ElevatorController)

}  // namespace game
