#include "platform/render/RenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Vignette.h"

using namespace engine;

namespace {

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

TEST(Gradient, EvaluatesColourAndAlphaKeysSeparately) {
  Gradient g;
  g.setKeys({{0.0f, kRed}, {1.0f, kBlue}}, {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
  struct Case {
    float t;
    Color expected;
  };
  const Case cases[] = {
      {-1.0f, {255, 0, 0, 255}},  {0.0f, {255, 0, 0, 255}}, {0.5f, {128, 0, 128, 255}},
      {0.75f, {64, 0, 191, 128}}, {1.0f, {0, 0, 255, 0}},   {2.0f, {0, 0, 255, 0}},
  };
  for (const Case& c : cases) {
    Color got = g.evaluate(c.t);
    EXPECT_EQ(got, c.expected) << "t=" << c.t << " got " << int(got.r) << "," << int(got.g) << ","
                               << int(got.b) << "," << int(got.a);
  }
  EXPECT_EQ(Gradient{}.evaluate(0.3f), kWhite);
  // Keys both at time 0, alpha 0: every age is transparent (the goal trigger's vanishing effect).
  Gradient vanish;
  vanish.setKeys({{0.0f, kWhite}, {0.0f, kWhite}}, {{0.0f, 0.0f}, {0.0f, 0.0f}});
  for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(vanish.evaluate(t), (Color{255, 255, 255, 0}));
}

// One object with a particle effect, 10 particles a second living 1 s.
struct EffectScene {
  explicit EffectScene(std::uint64_t seed = 3) {
    scene.setRunSeed(seed);
    scene.build([&] {
      SceneObject& o = scene.createObject("Sparkle");
      o.setPosition({1.0f, 2.0f, 0.0f});
      fx = &o.addComponent<ParticleEffect>();
      fx->lifetime = 1.0f;
      fx->emissionRate = 10.0f;
      fx->startSpeed = 2.0f;
      fx->startColor = {255, 255, 255, 200};
    });
  }
  Scene scene;
  ParticleEffect* fx = nullptr;
};

TEST(ParticleEffect, ColourOverLifetimeFollowsEachParticlesAge) {
  EffectScene s;
  s.fx->colorOverLifetimeEnabled = true;
  s.fx->colorOverLifetime.setKeys({{0.0f, kRed}, {1.0f, kBlue}}, {{0.0f, 1.0f}, {1.0f, 0.0f}});
  s.scene.advance(60);
  ASSERT_GE(s.fx->particles().size(), 8u);
  for (const auto& p : s.fx->particles()) {
    float t = p.age / s.fx->lifetime;
    Color c = s.fx->colorOf(p);
    EXPECT_NEAR(c.r, 255 * (1 - t), 1.5);
    EXPECT_NEAR(c.b, 255 * t, 1.5);
    EXPECT_NEAR(c.a, 200 * (1 - t), 1.5);  // times the start colour's alpha
  }
  s.fx->colorOverLifetimeEnabled = false;
  EXPECT_EQ(s.fx->colorOf(s.fx->particles()[0]), (Color{255, 255, 255, 200}));
}

TEST(ParticleEffect, ANonLoopingEffectStopsAfterDurationPlusLifetime) {
  EffectScene s;
  s.fx->loop = false;
  s.fx->duration = 0.5f;
  s.scene.advance(30);
  EXPECT_TRUE(s.fx->isPlaying());
  const std::size_t emitted = s.fx->particles().size();
  EXPECT_NEAR(static_cast<double>(emitted), 5.0, 1.0);
  s.scene.advance(57);  // 1.45 s
  EXPECT_TRUE(s.fx->isPlaying());
  s.scene.advance(6);  // 1.55 s
  EXPECT_FALSE(s.fx->isPlaying());
  EXPECT_TRUE(s.fx->particles().empty());
}

// Particles die oldest first; a lifetime changed by code between frames is seen at the next one:
// every particle older than it goes at once, the younger ones stay.
TEST(ParticleEffect, ALifetimeChangedByCodeEndsExactlyTheParticlesOlderThanIt) {
  EffectScene s;
  s.scene.advance(60);
  const std::vector<ParticleEffect::Particle> before = s.fx->particles();
  ASSERT_GE(before.size(), 8u);
  const float dt = 1.0f / 60.0f;
  s.fx->lifetime = 0.5f;
  s.fx->stop();  // no new particles: what is left is what survived
  s.scene.advance(1);
  std::size_t younger = 0;
  for (const auto& p : before) younger += p.age + dt < 0.5f ? 1 : 0;
  EXPECT_EQ(s.fx->particles().size(), younger);
  for (const auto& p : s.fx->particles()) EXPECT_LT(p.age, 0.5f);
  s.fx->lifetime = 5.0f;  // a longer life keeps everyone
  s.scene.advance(1);
  EXPECT_EQ(s.fx->particles().size(), younger);
}

TEST(ParticleEffect, StopEndsEmissionAndLeavesParticlesToDie) {
  EffectScene s;
  s.scene.advance(30);
  s.fx->stop();
  EXPECT_FALSE(s.fx->isPlaying());
  const std::size_t left = s.fx->particles().size();
  EXPECT_GT(left, 0u);
  s.scene.advance(10);
  EXPECT_LE(s.fx->particles().size(), left);
  s.scene.advance(60);
  EXPECT_TRUE(s.fx->particles().empty());
  s.fx->play();
  s.scene.advance(30);
  EXPECT_FALSE(s.fx->particles().empty());
}

TEST(ParticleEffect, TheSameSeedGivesTheSameParticles) {
  EffectScene a(11), b(11), c(12);
  a.scene.advance(45);
  b.scene.advance(45);
  c.scene.advance(45);
  ASSERT_EQ(a.fx->particles().size(), b.fx->particles().size());
  for (std::size_t i = 0; i < a.fx->particles().size(); ++i)
    EXPECT_EQ(a.fx->particles()[i].position, b.fx->particles()[i].position);
  EXPECT_NE(a.fx->particles()[0].position, c.fx->particles()[0].position);
  // Each particle flies straight from where the effect stands, at the start speed.
  for (const auto& p : a.fx->particles())
    EXPECT_NEAR(Vec3::distance(p.position, {1.0f, 2.0f, 0.0f}), 2.0f * p.age, 1e-4f);
}

// An effect far from the camera defers its particles' motion; whatever is read of it, at any
// time, is what the effect shows when simulated in full, and it draws the same random numbers
// (the emission, held at a cap that particles' deaths free room under, goes on as ever).
TEST(ParticleEffect, FarFromTheCameraItShowsExactlyWhatAFullSimulationShows) {
  struct Run {
    EffectScene s{5};
    SceneObject* camera = nullptr;
    explicit Run(float cameraX) {
      s.fx->gravityModifier = 0.5f;
      s.fx->emissionRate = 30.0f;
      s.fx->maxParticles = 20;
      s.fx->lifetime = 0.9f;
      camera = &s.scene.createObject("Camera");
      camera->setTag("MainCamera");
      camera->addComponent<Camera>();
      camera->setPosition({cameraX, 2.0f, -10.0f});
    }
    void frames(int n) {
      for (int i = 0; i < n; ++i) {
        SceneObject& emitter = s.fx->object();  // the emitter moves: each particle keeps its start
        emitter.setPosition(emitter.position() + Vec3{0.01f, 0.0f, 0.0f});
        s.scene.advance(1);
      }
    }
  };
  auto same = [](Run& full, Run& deferred, const char* when) {
    const auto& a = full.s.fx->particles();
    const auto& b = deferred.s.fx->particles();
    ASSERT_EQ(a.size(), b.size()) << when;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].position, b[i].position) << when << ", particle " << i;
      EXPECT_EQ(a[i].velocity, b[i].velocity) << when << ", particle " << i;
      EXPECT_EQ(a[i].age, b[i].age) << when << ", particle " << i;
    }
  };
  // Read after a short time away, and after long enough for the kept steps to be trimmed.
  for (int away : {45, 400}) {
    Run full(1.0f), deferred(5000.0f);
    full.frames(away);
    deferred.frames(away);
    EXPECT_FALSE(full.s.fx->outOfSight());
    EXPECT_TRUE(deferred.s.fx->outOfSight());
    same(full, deferred, "read from afar");
    deferred.frames(10);  // read, then left far away again
    full.frames(10);
    deferred.camera->setPosition({full.camera->position().x, 2.0f, -10.0f});
    EXPECT_FALSE(deferred.s.fx->outOfSight());
    same(full, deferred, "come into view");
    full.frames(30);
    deferred.frames(30);
    same(full, deferred, "in view");
    EXPECT_EQ(full.s.scene.visualRandom().range(0.0f, 1.0f),
              deferred.s.scene.visualRandom().range(0.0f, 1.0f));
  }
}

TEST(ParticleEffect, HugeRatesAndCapsSetByCodeAreHeldToTheFormatsLimits) {
  // A rate far past the float counter's 2^24 and a cap that would take all memory: each frame
  // ends, and the count never passes the format's cap.
  EffectScene s;
  s.fx->emissionRate = 3e38f;
  s.fx->maxParticles = std::numeric_limits<int>::max();
  s.fx->lifetime = 10.0f;
  s.scene.advance(1);
  EXPECT_EQ(s.fx->particles().size(),
            static_cast<std::size_t>(ParticleEffect::kMaxEmissionRate / 60.0f));
  s.scene.advance(120);
  EXPECT_EQ(s.fx->particles().size(), static_cast<std::size_t>(ParticleEffect::kMaxParticleCap));

  // Under the cap the rate is met; a cap of 0 or below, or a rate that is not a number, emits
  // nothing.
  EffectScene capped;
  capped.fx->emissionRate = 1e9f;
  capped.fx->maxParticles = 25;
  capped.scene.advance(3);
  EXPECT_EQ(capped.fx->particles().size(), 25u);
  for (auto [rate, cap] : {std::pair{10.0f, -5}, std::pair{std::nanf(""), 100}}) {
    EffectScene none;
    none.fx->emissionRate = rate;
    none.fx->maxParticles = cap;
    none.scene.advance(30);
    EXPECT_TRUE(none.fx->particles().empty());
  }
}

TEST(TrailRenderer, KeepsOnlyThePositionsOfTheLastTimeSeconds) {
  Scene scene;
  SceneObject& o = scene.createObject("Cutter");
  TrailRenderer& trail = o.addComponent<TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.0f;
  for (int i = 0; i < 120; ++i) {  // 2 s moving right at 6 units a second
    o.setPosition({0.1f * static_cast<float>(i), 0.0f, 0.0f});
    scene.advance(1);
  }
  const double now = scene.time().time;
  ASSERT_FALSE(trail.points().empty());
  EXPECT_GT(trail.points().front().time, now - 0.5);
  EXPECT_LE(trail.points().front().time, now - 0.5 + 1.0 / 60 + 1e-6);
  EXPECT_NEAR(trail.points().back().position.x, 11.9f, 1e-4f);
  EXPECT_NEAR(trail.points().front().position.x, 11.9f - 2.9f, 0.11f);  // 0.5 s back

  // Paused: game time stands still, nothing fades.
  const std::size_t kept = trail.points().size();
  scene.setTimeScale(0.0f);
  scene.advance(120);
  EXPECT_EQ(trail.points().size(), kept);
  scene.setTimeScale(1.0f);
  scene.advance(60);  // standing still for 1 s: everything fades
  EXPECT_EQ(trail.points().size(), 0u);

  o.setPosition({5.0f, 0.0f, 0.0f});
  scene.advance(1);
  EXPECT_EQ(trail.points().size(), 1u);
  trail.Clear();
  EXPECT_TRUE(trail.points().empty());
}

TEST(SpriteRenderer, BoundsFollowTheObjectsWorldScaleRotationAndMirroring) {
  Scene scene;
  SceneObject& parent = scene.createObject("Parent");
  parent.setLocalScale({-2.0f, 1.0f, 1.0f});  // mirrored
  SceneObject& o = scene.createObject("Link", &parent);
  o.setLocalPosition({1.0f, 0.0f, 0.0f});
  SpriteRenderer& sprite = o.addComponent<SpriteRenderer>();
  sprite.size = {0.5f, 2.0f};
  Rect r = sprite.bounds();
  EXPECT_FLOAT_EQ(r.center().x, -2.0f);
  EXPECT_FLOAT_EQ(r.size().x, 1.0f);
  EXPECT_FLOAT_EQ(r.size().y, 2.0f);
  EXPECT_TRUE(sprite.mirroredX());
  sprite.flipX = true;
  EXPECT_FALSE(sprite.mirroredX());

  parent.setRotation(90.0f);
  r = sprite.bounds();
  EXPECT_NEAR(r.size().x, 2.0f, 1e-5f);
  EXPECT_NEAR(r.size().y, 1.0f, 1e-5f);

  EXPECT_TRUE(sprite.isVisible());
  sprite.setEnabled(false);
  EXPECT_FALSE(sprite.isVisible());
}

TEST(Renderer, WritingTheMaterialGivesTheRendererItsOwnCopy) {
  MaterialLibrary::global().add({"RopeMat", {"rope"}, kWhite, {0.0f, 0.0f}, {4.0f, 1.0f}});
  Scene scene;
  LineRenderer& left = scene.createObject("RopeLeft").addComponent<LineRenderer>();
  LineRenderer& right = scene.createObject("RopeRight").addComponent<LineRenderer>();
  left.setSharedMaterial({"RopeMat"});
  right.setSharedMaterial({"RopeMat"});
  left.material().textureOffset = {0.0f, -0.25f};
  EXPECT_TRUE(left.ownsMaterial());
  EXPECT_EQ(left.activeMaterial().textureOffset, (Vec2{0.0f, -0.25f}));
  EXPECT_EQ(left.activeMaterial().textureScale, (Vec2{4.0f, 1.0f}));  // copied from the shared one
  EXPECT_EQ(left.activeMaterial().texture.name, "rope");
  EXPECT_EQ(right.activeMaterial().textureOffset, (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(MaterialLibrary::global().find("RopeMat")->textureOffset, (Vec2{0.0f, 0.0f}));
  // Asking again edits the same copy.
  left.material().textureOffset.y = -0.5f;
  EXPECT_EQ(left.activeMaterial().textureOffset, (Vec2{0.0f, -0.5f}));
}

TEST(Renderer, TheMaterialDrawnFollowsEveryWayOfNamingIt) {
  // The renderer keeps the material it found last; each way of changing what it names, or what
  // the library holds under that name, must still be seen on the next read.
  MaterialLibrary::global().add({"KeptA", {"a"}, kWhite, {0.0f, 0.0f}, {1.0f, 1.0f}});
  MaterialLibrary::global().add({"KeptB", {"b"}, kWhite, {0.0f, 0.0f}, {1.0f, 1.0f}});
  Scene scene;
  SpriteRenderer& sprite = scene.createObject("Sprite").addComponent<SpriteRenderer>();
  sprite.setSharedMaterial({"KeptA"});
  EXPECT_EQ(sprite.activeMaterial().texture.name, "a");
  sprite.sharedMaterial = {"KeptB"};  // the field written directly, as the loader does
  EXPECT_EQ(sprite.activeMaterial().texture.name, "b");
  MaterialLibrary::global().add({"KeptB", {"b2"}, kWhite, {0.0f, 0.0f}, {1.0f, 1.0f}});
  EXPECT_EQ(sprite.activeMaterial().texture.name, "b2");  // replaced under the same name
  sprite.setSharedMaterial({"KeptA"});
  EXPECT_EQ(sprite.activeMaterial().texture.name, "a");
  sprite.material().textureOffset = {0.0f, 0.5f};  // an own copy from now on
  EXPECT_EQ(sprite.activeMaterial().textureOffset, (Vec2{0.0f, 0.5f}));
  EXPECT_EQ(MaterialLibrary::global().find("KeptA")->textureOffset, (Vec2{0.0f, 0.0f}));
  sprite.sharedMaterial = {"KeptA"};  // back to the shared one by the field
  EXPECT_EQ(sprite.activeMaterial().textureOffset, (Vec2{0.0f, 0.0f}));
}

TEST(LineRenderer, LocalPointsAreDrawnThroughTheObjectsTransform) {
  Scene scene;
  SceneObject& o = scene.createObject("Holder");
  o.setPosition({10.0f, 0.0f, 0.0f});
  LineRenderer& line = o.addComponent<LineRenderer>();
  line.setPositionCount(2);
  line.setPosition(0, {0.0f, 0.0f, 0.0f});
  line.setPosition(1, {0.0f, -3.0f, 0.0f});
  line.setPosition(5, {9.0f, 9.0f, 9.0f});  // outside: ignored
  EXPECT_EQ(line.worldPositions()[1], (Vec3{0.0f, -3.0f, 0.0f}));
  line.useWorldSpace = false;
  EXPECT_EQ(line.worldPositions()[1], (Vec3{10.0f, -3.0f, 0.0f}));
  line.startWidth = line.endWidth = 0.4f;
  Rect r = line.bounds();
  EXPECT_FLOAT_EQ(r.min.x, 9.8f);
  EXPECT_FLOAT_EQ(r.min.y, -3.2f);
}

TEST(Vignette, IntensityStaysWithinZeroAndOne) {
  Scene scene;
  Vignette& v = scene.createObject("Main Camera").addComponent<Vignette>();
  for (auto [in, out] : {std::pair{1.02f, 1.0f}, {-0.02f, 0.0f}, {0.5f, 0.5f}}) {
    v.setIntensity(in);
    EXPECT_FLOAT_EQ(v.intensity(), out);
  }
}

}  // namespace
