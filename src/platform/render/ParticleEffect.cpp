#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace engine {

void ParticleEffect::play() {
  if (playing_) return;  // playing on keeps the running cycle, as a second Play does
  playing_ = true;
  time_ = 0.0;
  emitDebt_ = 0.0;
  setWantsFrames(true);
}

void ParticleEffect::playWithChildren() {
  for (ParticleEffect* effect : object().getComponentsInChildren<ParticleEffect>()) effect->play();
}

void ParticleEffect::stop() {
  playing_ = false;
}

void ParticleEffect::onEnable() {
  if (playOnAwake) play();
}

// A switched-off effect shows nothing when it comes back; playOnAwake starts it afresh.
void ParticleEffect::onDisable() {
  playing_ = false;
  clear();
  setWantsFrames(false);  // nothing to move or emit until it plays again
}

namespace {

/// Deferred steps are dropped from the front once every live particle has moved past this many.
constexpr std::uint32_t kTrimSteps = 256;
constexpr int kSightCheckFrames = 8;

}  // namespace

bool ParticleEffect::outOfSight() const {
  if (particles_.empty() && !playing_) return true;
  const Camera* camera = scene().mainCamera();
  if (camera == nullptr) return false;
  const Rect view = camera->visibleRect();
  // How far a particle gets from where it was emitted in its lifetime, and a screen of margin.
  const float life = std::isfinite(lifetime) ? lifetime : 0.0f;
  const float g = std::fabs(scene().settings().gravity.y * gravityModifier);
  const float reach = std::fabs(startSpeed) * life + 0.5f * g * life * life + startSize;
  const Vec2 size = view.size();
  const float margin = std::max(size.x, size.y) + reach;
  if (!std::isfinite(margin)) return false;
  const Vec2 at = object().position().xy();
  Rect from = emittedFrom_;
  if (particles_.empty()) from = {at, at};
  from.min = {std::min(from.min.x, at.x), std::min(from.min.y, at.y)};
  from.max = {std::max(from.max.x, at.x), std::max(from.max.y, at.y)};
  return from.max.x + margin < view.min.x || from.min.x - margin > view.max.x ||
         from.max.y + margin < view.min.y || from.min.y - margin > view.max.y;
}

void ParticleEffect::settle() const {
  if (deferred_.empty()) return;
  const auto steps = static_cast<std::uint32_t>(deferred_.size());
  for (Particle& p : particles_) {
    // The same operations, in the same order, as a step in onFrame: the result is identical.
    for (std::uint32_t i = p.unsettled; i < steps; ++i) {
      const Step& s = deferred_[i];
      p.velocity.y += s.gravity * s.dt;
      p.position += Vec3(p.velocity * s.dt, 0.0f);
    }
    p.unsettled = 0;
  }
  deferred_.clear();
}

void ParticleEffect::onFrame() {
  // Stopped and empty: nothing to do until play() asks for frames again.
  if (!playing_ && particles_.empty()) return setWantsFrames(false);
  const float dt = scene().time().deltaTime;
  const float gravity = scene().settings().gravity.y * gravityModifier;
  // Whether to defer is looked at again every few frames: a screen of margin keeps a far effect
  // out of view meanwhile, and whoever reads the particles gets them moved in any case.
  if (--sightCheckIn_ <= 0) {
    deferring_ = outOfSight();
    sightCheckIn_ = kSightCheckFrames;
  }
  if (deferring_) {
    for (Particle& p : particles_) p.age += dt;
    deferred_.push_back({dt, gravity});
  } else {
    settle();
    for (Particle& p : particles_) {
      p.age += dt;
      p.velocity.y += gravity * dt;
      p.position += Vec3(p.velocity * dt, 0.0f);
    }
  }
  // Every particle ages by the same steps and new ones join at the back with age 0, so the ages
  // never grow along the list: the particles that have lived their lifetime are the first ones.
  const auto firstAlive = std::find_if(particles_.begin(), particles_.end(),
                                       [&](const Particle& p) { return !(p.age >= lifetime); });
  if (firstAlive != particles_.begin()) particles_.erase(particles_.begin(), firstAlive);
  if (particles_.empty()) {
    deferred_.clear();
    if (!playing_) return setWantsFrames(false);  // the last particle of a stopped effect
  } else if (const std::uint32_t done = particles_.front().unsettled; done >= kTrimSteps) {
    // Particles are kept in emission order: the first one has moved by the fewest steps.
    deferred_.erase(deferred_.begin(), deferred_.begin() + done);
    for (Particle& p : particles_) p.unsettled -= done;
  }
  if (!playing_) return;

  // Emission runs over [time_, time_ + dt) clipped to the duration of a non-looping effect.
  // The whole particles owed are counted at once (a loop taking one at a time from a float
  // never ends once the debt passes 2^24), and only those the cap has room for are made.
  const double emitting = loop ? dt : std::clamp(duration - time_, 0.0, double{dt});
  const double rate =
      emissionRate > 0.0f ? std::min(double{emissionRate}, double{kMaxEmissionRate}) : 0.0;
  if (const double add = emitting * rate; add > 0.0) emitDebt_ += add;  // NaN adds nothing
  // The debt stays in [0, 1) between frames: below 1 nothing is owed, and no floor is needed.
  const double owed = emitDebt_ >= 1.0 ? std::floor(emitDebt_) : 0.0;
  emitDebt_ -= owed;
  const int cap = std::clamp(maxParticles, 0, kMaxParticleCap);
  const double room =
      std::max(0.0, static_cast<double>(cap) - static_cast<double>(particles_.size()));
  for (int n = static_cast<int>(std::min(owed, room)); n > 0; --n) emit();
  time_ += dt;
  if (!loop && time_ >= duration + lifetime) playing_ = false;
  if (!playing_ && particles_.empty()) setWantsFrames(false);
}

void ParticleEffect::emit() {
  float angle = scene().visualRandom().range(0.0f, 360.0f);
  Particle p;
  p.position = object().position();
  p.velocity = rotate(Vec2{startSpeed, 0.0f}, angle);
  p.unsettled = static_cast<std::uint32_t>(deferred_.size());  // moves from the next step on
  const Vec2 at = p.position.xy();
  if (particles_.empty()) emittedFrom_ = {at, at};
  emittedFrom_.min = {std::min(emittedFrom_.min.x, at.x), std::min(emittedFrom_.min.y, at.y)};
  emittedFrom_.max = {std::max(emittedFrom_.max.x, at.x), std::max(emittedFrom_.max.y, at.y)};
  particles_.push_back(p);
}

Color ParticleEffect::colorOf(const Particle& p) const {
  if (!colorOverLifetimeEnabled) return startColor;
  float t = lifetime > 0.0f ? clamp01(p.age / lifetime) : 1.0f;
  return multiply(startColor, colorOverLifetime.evaluate(t));
}

namespace {

// The gradient's four key lists are fields of their own, reached through the gradient member.
template <class V>
void gradientField(TypeBuilder<ParticleEffect>& t, const char* name, V Gradient::*member) {
  FieldInfo f;
  f.name = name;
  f.type = &valueTypeOf<V>();
  f.address = [member](Component& c) -> void* {
    return &(static_cast<ParticleEffect&>(c).colorOverLifetime.*member);
  };
  t.info().fields.push_back(std::move(f));
}

}  // namespace

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
  t.field("playOnAwake", &ParticleEffect::playOnAwake)
      .field("loop", &ParticleEffect::loop)
      .field("duration", &ParticleEffect::duration, nonNegative(), atMost(kMaxSeconds))
      .field("emissionRate", &ParticleEffect::emissionRate, nonNegative(), atMost(kMaxEmissionRate))
      .field("lifetime", &ParticleEffect::lifetime, nonNegative(), atMost(kMaxSeconds))
      .field("startSpeed", &ParticleEffect::startSpeed, within(kMaxSize))
      .field("startSize", &ParticleEffect::startSize, nonNegative(), atMost(kMaxSize))
      .field("startColor", &ParticleEffect::startColor)
      .field("gravityModifier", &ParticleEffect::gravityModifier, within(kMaxGravity))
      .field("maxParticles", &ParticleEffect::maxParticles, nonNegative(), atMost(kMaxParticleCap))
      .field("colorOverLifetimeEnabled", &ParticleEffect::colorOverLifetimeEnabled)
      .field("sortingOrder", &ParticleEffect::sortingOrder);
  gradientField(t, "colorOverLifetimeColorTimes", &Gradient::colorTimes);
  gradientField(t, "colorOverLifetimeColors", &Gradient::colors);
  gradientField(t, "colorOverLifetimeAlphaTimes", &Gradient::alphaTimes);
  gradientField(t, "colorOverLifetimeAlphas", &Gradient::alphas);
  t.op("Play", &ParticleEffect::play)
      .op("PlayWithChildren", &ParticleEffect::playWithChildren)
      .op("Stop", &ParticleEffect::stop);
}

LIANA_COMPONENT(ParticleEffect)

}  // namespace engine
