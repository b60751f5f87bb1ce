#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"
#include "platform/render/RenderState.h"

namespace engine {

/// A particle effect simulated in world space: while playing it emits `emissionRate` particles a
/// second at its object's position, each moving off in a random direction at `startSpeed`
/// (directions from the scene's visual draws, so a seeded run repeats and gameplay draws never
/// depend on how many particles there are), pulled by gravity times
/// `gravityModifier`, living `lifetime` seconds of scaled game time. A looping effect emits until
/// stopped; a non-looping one emits for `duration` seconds and stops playing `lifetime` seconds
/// later, when its last particle is gone. Stopping ends the emission at once; the particles
/// already out live on (clear() removes them).
///
/// An effect far from the main camera's view (more than a screen beyond it, counting how far its
/// particles can fly) ages its particles and emits as ever, drawing the same random numbers, but
/// leaves their motion for later: the steps are kept and played over each particle when anything
/// reads the particles (the drawing, when it comes into view), so what is seen is exactly what a
/// full simulation shows. A stopped effect with no particle left costs nothing.
class ParticleEffect : public Component {
 public:
  /// The highest emission rate (particles a second) and particle cap scene data may give. Code
  /// that sets more gets these: a frame never emits past the cap, however high the rate.
  static constexpr float kMaxEmissionRate = 10000.0f;
  static constexpr int kMaxParticleCap = 10000;

  struct Particle {
    Vec3 position;
    Vec2 velocity;
    float age = 0.0f;
    /// The first of the effect's deferred motion steps this particle has not moved by yet.
    std::uint32_t unsettled = 0;
  };

  bool playOnAwake = true;
  bool loop = true;
  /// The gravity factor the scene data may ask.
  static constexpr double kMaxGravity = 1e3;
  float duration = 5.0f;
  float emissionRate = 10.0f;
  float lifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor;
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  /// When on, a particle's colour is startColor times colorOverLifetime at its age / lifetime.
  bool colorOverLifetimeEnabled = false;
  Gradient colorOverLifetime;
  int sortingOrder = 0;

  void play();
  void stop();
  /// Plays this effect and every effect on the object's descendants (an effect made of parts).
  void playWithChildren();
  /// Removes every particle (the effect keeps playing if it was).
  void clear() {
    particles_.clear();
    deferred_.clear();
  }
  bool isPlaying() const { return playing_; }
  /// Seconds since play().
  double playbackTime() const { return time_; }

  /// The live particles, moved by every step so far.
  const std::vector<Particle>& particles() const {
    settle();
    return particles_;
  }
  /// Whether the effect's particles are all far from the main camera's view (their motion is
  /// deferred then; nothing of it can be on screen).
  bool outOfSight() const;
  /// The colour a particle is drawn with.
  Color colorOf(const Particle& p) const;

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  static void describe(TypeBuilder<ParticleEffect>& t);

 private:
  void emit();
  /// Plays the deferred motion steps over the particles.
  void settle() const;

  struct Step {
    float dt;
    float gravity;
  };
  bool playing_ = false;
  double time_ = 0.0;
  double emitDebt_ = 0.0;  // fractional particles owed to the emission rate, below 1
  // Settling is a cache of motion already decided: readers of a const effect may settle it.
  mutable std::vector<Particle> particles_;
  mutable std::vector<Step> deferred_;  // motion steps not yet applied, oldest first
  Rect emittedFrom_{};                  // the emission points of the live particles
  bool deferring_ = false;              // far from the view when last looked at
  int sightCheckIn_ = 0;                // frames until the next look
};

}  // namespace engine
