/*
 * Plays the turtle's one trip in two stages. MoveTurtle starts a timed sequence that wakes the
 * turtle, plays its call and sets up the Journey; the sequence then raises goingTurtle, and from
 * there onFrame steps the journey until arrival lowers it again. The flag once bars a second start
 * from the first request on, and onPosition marks the arrival.
 */
#include "world/TurtleController.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace game {

namespace {
constexpr float kSettle = 0.2f;
constexpr float kWakeUp = 1.0f;
constexpr float kCall = 1.2f;
// The trip ends this close (in x) to the destination; the slow-down begins within this much.
constexpr float kEndSlack = 0.1f;
constexpr float kSlowDown = 1.0f;
constexpr float kPitchMin = 1.0f;
constexpr float kPitchMax = 1.2f;
}  // namespace

void TurtleController::describe(engine::TypeBuilder<TurtleController>& t) {
  t.field("goingTurtle", &TurtleController::goingTurtle)
      .field("rightPos", &TurtleController::rightPos, engine::required())
      .field("sounds", &TurtleController::sounds)
      .field("speed", &TurtleController::speed, engine::nonNegative());
}

void TurtleController::onCreate() {
  turtleAudio = getComponent<engine::AudioSource>();
  anim = getComponent<engine::Animator>();
}

void TurtleController::MoveTurtle() {
  if (onPosition || once) return;
  if (!rightPos) {
    // Nowhere to go: the turtle stays where it rests (said once).
    once = true;
    scene().log().warning("TurtleController on '" + object().name() +
                          "': no rightPos to carry the character to; the turtle stays");
    return;
  }
  startSequence(SetGoing());
}

void TurtleController::call(std::size_t clip) {
  if (!turtleAudio) return;
  turtleAudio->setPitch(scene().random().range(kPitchMin, kPitchMax));
  // An index beyond the list leaves the source's present clip in place, which is then played.
  if (clip < sounds.size()) turtleAudio->setClip(sounds[clip]);
  turtleAudio->play();
}

engine::Sequence TurtleController::SetGoing() {
  once = true;
  co_await engine::wait(kSettle);
  if (anim) anim->setTrigger("wakeUp");
  co_await engine::wait(kWakeUp);
  call(0);
  co_await engine::wait(kCall);
  if (anim) anim->setTrigger("move");
  // Checked again because the destination may have vanished during the waits; once stays set, so
  // the trip is not retried.
  if (!rightPos) co_return;
  startPosition = object().position();
  trip = Journey::begin(startPosition, rightPos->position(), speed, scene().time().time);
  goingTurtle = true;
}

void TurtleController::onFrame() {
  if (goingTurtle) MovementGoing();
}

void TurtleController::MovementGoing() {
  object().setPosition(trip.step(object().position(), scene().time().time));
  const float x = object().position().x;
  // Arrival is tested first and by x alone, which relies on the destination lying to the right.
  // For one at x = 20, the idle and second call come from 19 on and the trip ends at 19.9; a step
  // leaping from below 19 to beyond 19.9 ends it without them.
  if (x >= trip.end.x - kEndSlack) {
    onPosition = true;
    goingTurtle = false;
  } else if (x >= trip.end.x - kSlowDown && !onceAnimSleep) {
    // The slow-down stretch lasts many frames; this keeps the trigger and the call to the first of
    // them.
    onceAnimSleep = true;
    if (anim) anim->setTrigger("moveIdle");
    call(1);
  }
}

LIANA_COMPONENT(TurtleController)

}  // namespace game
