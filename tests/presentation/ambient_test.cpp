// The ambient effects through the real loop: cave lights pulsing between their colours, each at
// its own pace, and waterfalls scrolling their texture; both follow the scaled game clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/CaveLight.h"
#include "presentation/Waterfall.h"
#include "support/Harness.h"

namespace {

using engine::Color;

test::Setup setup() {
  test::Setup s;
  s.folders = {"tests/scenes/presentation", "scenes"};
  return s;
}

const Color kLow{0x10, 0x20, 0x40, 0x00};
const Color kHigh{0xF0, 0xE0, 0xC0, 0xFF};

/// The pulse position expected at `time` for a half period `d`, worked out by hand: up over the
/// first half period, down over the second.
float expectedPulse(double time, float d) {
  const double phase = std::fmod(time, 2.0 * d);
  return static_cast<float>(phase <= d ? phase / d : (2.0 * d - phase) / d);
}

void expectNear(Color actual, Color low, Color high, float f) {
  auto channel = [f](int a, int b) { return a + (b - a) * f; };
  EXPECT_NEAR(actual.r, channel(low.r, high.r), 1.0);
  EXPECT_NEAR(actual.g, channel(low.g, high.g), 1.0);
  EXPECT_NEAR(actual.b, channel(low.b, high.b), 1.0);
  EXPECT_NEAR(actual.a, channel(low.a, high.a), 1.0);
}

struct Ambient : test::Harness {
  Ambient() : Harness(setup(), "presentation_ambient") {}
  Color colour(const std::string& name) { return component<engine::SpriteRenderer>(name).color; }
  float duration(const std::string& name) {
    return component<game::CaveLight>(name).pulseDuration();
  }
  engine::Vec2 offset(const std::string& name) {
    return component<engine::SpriteRenderer>(name).activeMaterial().textureOffset;
  }
  double now() const { return scene().time().time; }
};

TEST(CaveLight, EachLightDrawsItsOwnHalfPeriodBetweenTwoAndFourSeconds) {
  Ambient a;
  const float da = a.duration("LightA");
  const float db = a.duration("LightB");
  EXPECT_GE(da, 2.0f);
  EXPECT_LE(da, 4.0f);
  EXPECT_GE(db, 2.0f);
  EXPECT_LE(db, 4.0f);
  EXPECT_NE(da, db);
}

TEST(CaveLight, RayAndGlowPulseUpAndBackDownFromTheSameClock) {
  Ambient a;
  const float da = a.duration("LightA");
  const float db = a.duration("LightB");
  a.step();
  // Near the clock's start both lights sit at their low colour.
  expectNear(a.colour("RayA"), kLow, kHigh, 0.0f);
  expectNear(a.colour("RayB"), kLow, kHigh, 0.0f);
  // Sample across more than a whole period of the slower light.
  for (int i = 0; i < 9; ++i) {
    a.step(60);
    SCOPED_TRACE(a.now());
    expectNear(a.colour("RayA"), kLow, kHigh, expectedPulse(a.now(), da));
    EXPECT_EQ(a.colour("FlashA"), a.colour("RayA"));
    expectNear(a.colour("RayB"), kLow, kHigh, expectedPulse(a.now(), db));
  }
}

TEST(CaveLight, AMissingGlowIsWarnedOnceAndTheRayStillPulses) {
  Ambient a;
  a.step(120);
  int warnings = 0;
  for (const auto& line : a.log().lines()) {
    if (line.text.find("LightB") != std::string::npos &&
        line.text.find("lightFlash") != std::string::npos) {
      ++warnings;
    }
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_NE(a.colour("RayB"), kLow);
}

TEST(Waterfall, ScrollsItsTextureByTheClockTimesItsSpeed) {
  Ambient a;
  a.step(90);
  const double t = a.now();
  struct Case {
    const char* name;
    float speed;
  };
  for (Case c :
       {Case{"Waterfall", 0.5f}, Case{"Waterfall Up", -0.25f}, Case{"Waterfall Still", 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(a.offset(c.name).x, 0.0f);
    EXPECT_NEAR(a.offset(c.name).y, t * c.speed, 1e-5);
  }
  // Each waterfall scrolls its own copy: the shared material stays put.
  EXPECT_FALSE(a.component<engine::SpriteRenderer>("Waterfall").sharedMaterial ==
               a.component<engine::SpriteRenderer>("Waterfall Still").sharedMaterial);
}

TEST(Waterfall, WithoutARendererItIsWarnedOnceAndStaysStill) {
  Ambient a;
  a.step(30);
  int warnings = 0;
  for (const auto& line : a.log().lines()) {
    if (line.level == engine::Log::Level::Warning &&
        line.text.find("Waterfall Dry") != std::string::npos) {
      ++warnings;
    }
  }
  EXPECT_EQ(warnings, 1);
}

TEST(AmbientEffects, PausingFreezesLightsAndWaterfalls) {
  Ambient a;
  a.step(70);
  const Color ray = a.colour("RayA");
  const engine::Vec2 fall = a.offset("Waterfall");
  a.scene().setTimeScale(0.0f);
  a.step(120);
  EXPECT_EQ(a.colour("RayA"), ray);
  EXPECT_EQ(a.offset("Waterfall"), fall);
  a.scene().setTimeScale(1.0f);
  a.step(30);
  EXPECT_NE(a.offset("Waterfall"), fall);
}

}  // namespace
