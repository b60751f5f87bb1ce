/*
 * Runs an endless sequence that prepares one croak at a time: it draws the delay, clip and pitch,
 * loads the audio source, waits, and only then asks whether the frog is awake. The sleep test
 * therefore reflects the moment of playing, not of choosing.
 */
#include "creatures/FrogSound.h"

#include "creatures/CreatureAnimation.h"
#include "creatures/FrogController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace game {

void FrogSound::describe(engine::TypeBuilder<FrogSound>& t) {
  t.field("frogMovement", &FrogSound::frogMovement, engine::required())
      .field("frogSound", &FrogSound::frogSound,
             engine::check<std::vector<engine::SoundClip>>(atLeastTwoClips));
}

void FrogSound::onStart() {
  sound = object().getComponent<engine::AudioSource>();
  startSequence(EnableSound());
}

engine::Sequence FrogSound::EnableSound() {
  engine::Random& random = scene().random();
  nextSound = random.range(1.0f, 3.0f);
  // This wait adds to the loop's own, so the first croak falls due 2 to 7 s after the start.
  co_await engine::wait(nextSound);
  for (;;) {
    nextSound = random.range(1.0f, 4.0f);
    randSound = random.range(0, 2);
    randomPitch = random.range(0.7f, 1.0f);
    if (engine::AudioSource* s = needed(sound, "sound"); s && randSound < int(frogSound.size())) {
      s->setClip(frogSound[randSound]);
      s->setPitch(randomPitch);
    }
    co_await engine::wait(nextSound);
    FrogController* frog = needed(frogMovement, "frogMovement");
    if (engine::AudioSource* s = sound.get(); s && frog && !frog->isSleeping) s->play();
  }
}

LIANA_COMPONENT(FrogSound)

}  // namespace game
