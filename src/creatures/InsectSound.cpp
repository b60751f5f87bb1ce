/*
 * A single endless sequence readies a chirp on the audio source, waits out the random gap, then
 * plays it if the insect is awake at that moment.
 */
#include "creatures/InsectSound.h"

#include "creatures/CreatureAnimation.h"
#include "creatures/InsectController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace game {

void InsectSound::describe(engine::TypeBuilder<InsectSound>& t) {
  t.field("insectController", &InsectSound::insectController, engine::required())
      .field("insectSound", &InsectSound::insectSound,
             engine::check<std::vector<engine::SoundClip>>(atLeastTwoClips));
}

void InsectSound::onStart() {
  sound = object().getComponent<engine::AudioSource>();
  startSequence(EnableSound());
}

engine::Sequence InsectSound::EnableSound() {
  engine::Random& random = scene().random();
  // Together with the loop's own wait, this puts the first chirp 2 to 6 s after the start.
  co_await engine::wait(random.range(1.0f, 3.0f));
  for (;;) {
    nextSound = random.range(1.0f, 3.0f);
    randSound = random.range(0, 2);
    randomPitch = random.range(0.7f, 1.0f);
    engine::AudioSource* source = needed(sound, "sound");
    // The size test keeps a short clip list from being read past its end; the source then keeps
    // its earlier clip and pitch.
    if (source && randSound < int(insectSound.size())) {
      source->setClip(insectSound[randSound]);
      source->setPitch(randomPitch);
    }
    co_await engine::wait(nextSound);
    InsectController* insect = needed(insectController, "insectController");
    // The source is fetched again because it may have gone during the wait.
    if (engine::AudioSource* now = sound.get(); now && insect && !insect->isSleeping) now->play();
  }
}

LIANA_COMPONENT(InsectSound)

}  // namespace game
