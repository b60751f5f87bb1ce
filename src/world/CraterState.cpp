/*
 * Repeats a warning, a burst and a short rest from a single sequence, which activation starts only
 * when a box collider is found on the object. The sequence switches that collider on with the
 * burst sound and effect and off again when the burst wait ends. Sound and effects may be absent
 * without changing the timing.
 */
#include "world/CraterState.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleEffect.h"

namespace game {

namespace {
constexpr float kFirstMin = 1.0f;
constexpr float kFirstMax = 6.0f;
constexpr float kWarning = 2.5f;
constexpr float kBurst = 0.5f;
constexpr float kRestMin = 0.1f;
constexpr float kRestMax = 0.6f;
constexpr float kPitchMin = 0.8f;
constexpr float kPitchMax = 1.0f;
}  // namespace

void CraterState::describe(engine::TypeBuilder<CraterState>& t) {
  t.field("eruption", &CraterState::eruption);
}

void CraterState::onEnable() {
  coll = getComponent<engine::BoxCollider>();
  craterSound = getComponent<engine::AudioSource>();
  if (!coll) {
    // Without its burst collider the crater would erupt harmlessly: it stays quiet instead.
    if (!warned)
      scene().log().warning("CraterState on '" + object().name() +
                            "': no BoxCollider to burst with; the crater stays quiet");
    // Kept across activations, so a crater enabled again and again reports the lack just once.
    warned = true;
    return;
  }
  startSequence(EnableEruption());
}

void CraterState::play(std::size_t effect) {
  // A list with one entry gives a warning effect and no burst effect; an unset entry is skipped
  // too.
  if (effect < eruption.size() && eruption[effect]) eruption[effect]->play();
}

engine::Sequence CraterState::EnableEruption() {
  engine::Random& random = scene().random();
  nextEruption = random.range(kFirstMin, kFirstMax);
  co_await engine::wait(nextEruption);
  for (;;) {
    play(0);
    co_await engine::wait(kWarning);
    randomPitch = random.range(kPitchMin, kPitchMax);
    if (craterSound) {
      craterSound->setPitch(randomPitch);
      craterSound->play();
    }
    play(1);
    if (coll) coll->setEnabled(true);
    co_await engine::wait(kBurst);
    if (coll) coll->setEnabled(false);
    nextEruption = random.range(kRestMin, kRestMax);
    // With a rest of 0.4 s the next warning starts 2.5 + 0.5 + 0.4 = 3.4 s after the last.
    co_await engine::wait(nextEruption);
  }
}

LIANA_COMPONENT(CraterState)

}  // namespace game
