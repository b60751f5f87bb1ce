// The following camera through the real loop: the look-ahead, the damped follow, the height band,
// the height-frozen mode and the snap onto the character.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "presentation/Camera2DFollow.h"
#include "support/character_fixture.h"

namespace {

using engine::Vec3;
using game::Camera2DFollow;

constexpr float kFrame = 1.0f / 60.0f;

/// A camera following a bare target object: no physics, the test moves the target.
struct Rig {
  engine::Scene scene;
  engine::SceneObject* target = nullptr;
  engine::SceneObject* camera = nullptr;
  Camera2DFollow* follow = nullptr;

  explicit Rig(Vec3 targetAt = {0.0f, 0.0f, 0.0f}, Vec3 cameraAt = {0.0f, 2.2f, -10.0f}) {
    scene.build([&] {
      target = &scene.createObject("Target");
      target->setPosition(targetAt);
      camera = &scene.createObject("Camera");
      camera->setTag("MainCamera");
      camera->setPosition(cameraAt);
      camera->addComponent<engine::Camera>();
      follow = &camera->addComponent<Camera2DFollow>();
      follow->target = target;
      follow->minPosY = -100.0f;
      follow->maxPosY = 100.0f;
      follow->playerOnLimit = false;
    });
  }
  void step(int frames = 1, float dt = kFrame) { scene.advance(frames, dt); }
  Vec3 pos() const { return camera->position(); }
};

TEST(CameraFollow, StartsWithDefaultsThatHoldItStill) {
  Camera2DFollow fresh;
  EXPECT_FLOAT_EQ(fresh.damping, 0.5f);
  EXPECT_FLOAT_EQ(fresh.lookAheadFactor, 3.0f);
  EXPECT_FLOAT_EQ(fresh.lookAheadReturnSpeed, 0.2f);
  EXPECT_FLOAT_EQ(fresh.lookAheadMoveThreshold, 0.05f);
  EXPECT_EQ(fresh.offset, Vec3(1.3f, 2.2f, 0.0f));
  EXPECT_TRUE(fresh.followPlayer);
  EXPECT_TRUE(fresh.playerOnLimit);
  EXPECT_FALSE(fresh.onceStopFollow);
}

TEST(CameraFollow, TheFirstFrameLooksThreeUnitsBackAndTheLookAheadShrinksAtPointTwoPerSecond) {
  Rig rig;
  rig.follow->damping = 1e-6f;  // no smoothing: the camera sits on its aim every frame
  rig.step();
  // The reference was seeded with the offset: the first frame sees a move of -1.3.
  EXPECT_NEAR(rig.pos().x, 1.3f - 3.0f, 1e-4f);
  rig.step(60);
  EXPECT_NEAR(rig.pos().x, 1.3f - 3.0f + 0.2f, 1e-4f);
  rig.step(14 * 60);
  EXPECT_NEAR(rig.pos().x, 1.3f, 1e-4f);  // back to zero, not past it
  rig.step(60);
  EXPECT_NEAR(rig.pos().x, 1.3f, 1e-4f);
}

TEST(CameraFollow, AMoveOfMoreThanTheThresholdInAFrameReaimsTheLookAhead) {
  struct Case {
    float move;
    float lookAhead;  // after the move; the first frame's -3 stays unless re-aimed
  };
  for (Case c : {Case{0.05f, -3.0f}, Case{0.06f, 3.0f}, Case{-0.06f, -3.0f}}) {
    SCOPED_TRACE(c.move);
    Rig rig;
    rig.follow->damping = 1e-6f;
    rig.follow->lookAheadReturnSpeed = 0.0f;
    rig.step();
    rig.target->setPosition({c.move, 0.0f, 0.0f});
    rig.step();
    EXPECT_NEAR(rig.pos().x - c.move, 1.3f + c.lookAhead, 1e-4f);
  }
}

TEST(CameraFollow, TheDampedStepIsACriticallyDampedSpringThatKeepsItsVelocity) {
  // From rest at distance d, a critically damped spring with w = 2 / damping is at
  // d (1 + w t) e^(-w t) after t seconds, whatever the frame rate; it never overshoots.
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
    SCOPED_TRACE(dt);
    Rig rig({0.0f, 0.0f, 0.0f}, {-10.0f, 2.2f, -10.0f});
    rig.follow->lookAheadFactor = 0.0f;
    const float aimX = 1.3f;
    const float d = -10.0f - aimX;
    const float w = 2.0f / rig.follow->damping;
    float previous = rig.pos().x;
    const int frames = static_cast<int>(std::lround(1.0f / dt));
    for (int i = 1; i <= frames; ++i) {
      rig.step(1, dt);
      const float t = i * dt;
      EXPECT_NEAR(rig.pos().x - aimX, d * (1.0f + w * t) * std::exp(-w * t), 1e-3f);
      EXPECT_GE(rig.pos().x, previous);
      EXPECT_LE(rig.pos().x, aimX);
      previous = rig.pos().x;
    }
  }
}

TEST(CameraFollow, NormalModeKeepsTheHeightInTheBandAndTheDepthAtMinusTen) {
  Rig rig({0.0f, 20.0f, 0.0f}, {1.3f, 0.0f, -3.0f});
  rig.follow->minPosY = 0.0f;
  rig.follow->maxPosY = 6.0f;
  rig.step(300);
  EXPECT_FLOAT_EQ(rig.pos().y, 6.0f);
  EXPECT_FLOAT_EQ(rig.pos().z, -10.0f);
  rig.target->setPosition({0.0f, -30.0f, 0.0f});
  rig.step(300);
  EXPECT_FLOAT_EQ(rig.pos().y, 0.0f);
}

TEST(CameraFollow, TheHeightFrozenModeCapturesItsHeightOnceAndIgnoresTheBand) {
  Rig rig({0.0f, 0.0f, 0.0f}, {1.3f, 2.2f, -10.0f});
  rig.follow->minPosY = 0.0f;
  rig.follow->maxPosY = 1.0f;  // the band would pull the camera down in normal mode
  rig.follow->lookAheadFactor = 0.0f;
  rig.follow->followPlayer = false;
  rig.step();
  EXPECT_TRUE(rig.follow->onceStopFollow);
  rig.target->setPosition({5.0f, -20.0f, 0.0f});
  rig.step(300);
  EXPECT_NEAR(rig.pos().y, 2.2f, 1e-4f);
  EXPECT_NEAR(rig.pos().x, 5.0f + 1.3f, 0.01f);  // it still follows sideways

  // Back to normal and frozen again without clearing the flag: the old height is kept.
  rig.follow->followPlayer = true;
  rig.step(300);
  EXPECT_FLOAT_EQ(rig.pos().y, 0.0f);
  rig.follow->followPlayer = false;
  rig.step(300);
  EXPECT_NEAR(rig.pos().y, 2.2f, 1e-3f);

  // Cleared, the next entry captures the current height.
  rig.follow->followPlayer = true;
  rig.step(300);
  rig.follow->onceStopFollow = false;
  rig.follow->followPlayer = false;
  rig.step(300);
  EXPECT_NEAR(rig.pos().y, 0.0f, 1e-3f);
}

TEST(CameraFollow, HeldByTheLimitItDoesNotMoveEvenWhileFollowing) {
  Rig rig;
  rig.follow->playerOnLimit = true;
  const Vec3 start = rig.pos();
  rig.target->setPosition({10.0f, 3.0f, 0.0f});
  rig.step(120);
  EXPECT_EQ(rig.pos(), start);
  rig.follow->playerOnLimit = false;
  rig.step(120);
  EXPECT_GT(rig.pos().x, 5.0f);
}

TEST(CameraFollow, ForcePlayerFocusSnapsOntoTheTargetCappedAtHeightEight) {
  Rig rig({40.0f, 20.0f, 0.0f}, {0.0f, 0.0f, -10.0f});
  rig.follow->maxPosY = 30.0f;
  rig.follow->ForcePlayerFocus();
  EXPECT_FLOAT_EQ(rig.pos().x, 40.0f + 1.3f);
  EXPECT_FLOAT_EQ(rig.pos().y, 8.0f);
  EXPECT_FLOAT_EQ(rig.pos().z, -10.0f);
  // The next frames ease from there toward the aim, inside the band.
  rig.step();
  EXPECT_GT(rig.pos().y, 8.0f);
  EXPECT_LT(rig.pos().y, 22.2f);
  rig.step(300);
  EXPECT_NEAR(rig.pos().y, 22.2f, 0.01f);

  Rig low({3.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -10.0f});
  low.follow->ForcePlayerFocus();
  EXPECT_FLOAT_EQ(low.pos().y, 1.0f + 2.2f);
}

TEST(CameraFollow, TheCharactersFirstTouchSetsTheCameraGoing) {
  character_test::World w;
  const Vec3 start = w.camera().position();
  w.step(30);
  EXPECT_EQ(w.camera().position(), start);
  w.steer(150.0f);
  w.step(60);
  EXPECT_GT(w.camera().position().x, start.x + 1.0f);
}

}  // namespace
