#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace engine {

void ParticleEffect::play() {
  if (playing_) return;  // playing on keeps the running cycle, as a second Play does
  playing_ = true;
  time_ = 0.0;
  emitDebt_ = 0.0;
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
  particles_.clear();
}

void ParticleEffect::onFrame() {
  const float dt = scene().time().deltaTime;
  const float gravity = scene().settings().gravity.y * gravityModifier;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y += gravity * dt;
    p.position += Vec3(p.velocity * dt, 0.0f);
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
  if (!playing_) return;

  // Emission runs over [time_, time_ + dt) clipped to the duration of a non-looping effect.
  // The whole particles owed are counted at once (a loop taking one at a time from a float
  // never ends once the debt passes 2^24), and only those the cap has room for are made.
  const double emitting = loop ? dt : std::clamp(duration - time_, 0.0, double{dt});
  const double rate =
      emissionRate > 0.0f ? std::min(double{emissionRate}, double{kMaxEmissionRate}) : 0.0;
  if (const double add = emitting * rate; add > 0.0) emitDebt_ += add;  // NaN adds nothing
  const double owed = std::floor(emitDebt_);
  emitDebt_ -= owed;
  const int cap = std::clamp(maxParticles, 0, kMaxParticleCap);
  const double room =
      std::max(0.0, static_cast<double>(cap) - static_cast<double>(particles_.size()));
  for (int n = static_cast<int>(std::min(owed, room)); n > 0; --n) emit();
  time_ += dt;
  if (!loop && time_ >= duration + lifetime) playing_ = false;
}

void ParticleEffect::emit() {
  float angle = scene().random().range(0.0f, 360.0f);
  Particle p;
  p.position = object().position();
  p.velocity = rotate(Vec2{startSpeed, 0.0f}, angle);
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
