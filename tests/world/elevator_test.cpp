// The elevator and its two levers in tests/scenes/world/world_objects.json: the cage at x 20
// travels between a bottom stop (floor top at y 0) and a top stop 4 above at speed 0.5; "Lever0"
// (leaverNum 0) and "Lever1" (leaverNum 1) both work it, tapped on the screen.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerMovement.h"
#include "player/PlayerState.h"
#include "world/ElevatorController.h"
#include "world/LeaverController.h"
#include "world_fixture.h"

namespace {

using world_test::Vec2;
using world_test::Vec3;
using world_test::World;

constexpr int kSwingFrames = 90;  // 1.5 s from the tap to the trip's start

struct Elevator {
  World w{"world_objects"};
  game::ElevatorController& cage() { return w.component<game::ElevatorController>("Elevator"); }
  game::LeaverController& lever(int n) {
    return w.component<game::LeaverController>(n == 0 ? "Lever0" : "Lever1");
  }
  std::string leverState(int n) {
    return w.component<engine::Animator>(n == 0 ? "Lever0" : "Lever1").currentState();
  }
  /// Taps lever `n` where it shows on the screen, starting with the next frame.
  void tapLever(int n) {
    const Vec3 at = w.pos(n == 0 ? "Lever0" : "Lever1");
    w.tap(3, w.scene().mainCamera()->worldToScreenPoint(at));
  }
  float cageY() { return w.pos("Elevator").y; }
};

TEST(Elevator, TapsAlternateTheDirectionWhicheverLeverIsTapped) {
  Elevator e;
  e.w.step(2);
  e.tapLever(1);
  e.w.step(2);
  // Even count: up. Lever 1 (leaverNum 1) shows "LeaverOff" for a trip up, its partner "LeaverOn".
  EXPECT_EQ(e.cage().pressNumDir, 1);
  EXPECT_EQ(e.leverState(1), "LeaverOff");
  EXPECT_EQ(e.leverState(0), "LeaverOn");
  EXPECT_FALSE(e.cage().leaverOn);
  e.w.step(kSwingFrames);
  EXPECT_TRUE(e.cage().leaverOn);
  ASSERT_GT(e.w.stepUntil([&] { return !e.cage().leaverOn; }, 600), 0);
  EXPECT_NEAR(e.cageY(), 3.85f, 0.1f);

  // The next tap, on the other lever, sends it down.
  e.tapLever(0);
  e.w.step(2);
  EXPECT_EQ(e.leverState(0), "LeaverOff");
  EXPECT_EQ(e.leverState(1), "LeaverOn");
  e.w.step(kSwingFrames);
  EXPECT_TRUE(e.cage().leaverOff);
  ASSERT_GT(e.w.stepUntil([&] { return !e.cage().leaverOff; }, 600), 0);
  EXPECT_NEAR(e.cageY(), -0.15f, 0.1f);
}

TEST(Elevator, ABusyLeverIgnoresTapsButItsPartnerCountsThem) {
  Elevator e;
  e.w.step(2);
  e.tapLever(0);
  e.w.step(10);
  EXPECT_TRUE(e.lever(0).busy());
  e.tapLever(0);
  e.w.step(5);
  EXPECT_EQ(e.cage().pressNumDir, 1);
  // The partner's tap counts, and reverses the trip 1.5 s after it, from wherever the cage is.
  e.w.step(kSwingFrames);
  ASSERT_TRUE(e.cage().leaverOn);
  e.w.step(20);
  e.tapLever(1);
  e.w.step(2);
  EXPECT_EQ(e.cage().pressNumDir, 2);
  e.w.step(kSwingFrames - 2);
  const float reversedAt = e.cageY();
  EXPECT_GT(reversedAt, 0.0f);
  e.w.step(3);
  EXPECT_TRUE(e.cage().leaverOff);
  EXPECT_FALSE(e.cage().leaverOn);
  EXPECT_LT(e.cageY(), reversedAt + 0.05f);
  // The first lever is free again 1.8 s after its tap.
  EXPECT_FALSE(e.lever(0).busy());
}

TEST(Elevator, ATapHoldsTheJumpBackForAFifthOfASecondUnlessTheCharacterIsDead) {
  for (bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead" : "alive");
    Elevator e;
    e.w.step(2);
    auto& movement = e.w.component<game::PlayerMovement>("Player");
    e.w.component<game::PlayerState>("Player").playerDeath = dead;
    e.tapLever(0);
    e.w.step(1);
    EXPECT_FALSE(movement.playerCanJump);
    e.w.step(11);
    EXPECT_FALSE(movement.playerCanJump);
    e.w.step(1);  // 0.2 s after the tap's frame
    EXPECT_EQ(movement.playerCanJump, !dead);
    e.w.step(120);
    EXPECT_EQ(movement.playerCanJump, !dead);
  }
}

TEST(Elevator, ATripTurnsThePulleyScrollsTheRopesAndEndsOnItsStop) {
  Elevator e;
  e.w.step(2);
  auto& voice = e.w.component<engine::AudioSource>("Elevator");
  e.tapLever(0);
  e.w.step(kSwingFrames + 1);
  ASSERT_TRUE(e.cage().leaverOn);
  EXPECT_EQ(voice.clip().name, "elevator_loop");
  EXPECT_TRUE(voice.loop());
  const float turn = e.w.object("Pulley").localRotation();
  e.w.step(3);
  // Five degrees a frame, whatever the frame's length.
  EXPECT_NEAR(e.w.object("Pulley").localRotation() - turn, -15.0f, 1e-3f);
  const double now = e.w.now();
  const Vec2 left =
      e.w.component<engine::SpriteRenderer>("RopeLeft").activeMaterial().textureOffset;
  const Vec2 right =
      e.w.component<engine::SpriteRenderer>("RopeRight").activeMaterial().textureOffset;
  EXPECT_NEAR(left.y, std::fmod(-now, 1.0), 1e-4);
  EXPECT_NEAR(right.y, std::fmod(now, 1.0), 1e-4);
  EXPECT_LE(left.y, 0.0f);
  // A trip of 4 at speed 0.5 ends at the latest 8 s after it began, exactly on its stop.
  const int frames = e.w.stepUntil([&] { return !e.cage().leaverOn; }, 8 * 60 + 1);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(voice.clip().name, "elevator_stop");
  EXPECT_FALSE(voice.loop());
  const float pulleyAtStop = e.w.object("Pulley").localRotation();
  e.w.step(5);
  EXPECT_FLOAT_EQ(e.w.object("Pulley").localRotation(), pulleyAtStop);
}

TEST(Elevator, TheCageCarriesTheCharacterWhileItIsInsideAndLetsItGoMidTrip) {
  Elevator e;
  e.w.placePlayerOn("InElevatorCage");
  ASSERT_GT(e.w.stepUntil([&] { return e.w.player().parent() != nullptr; }, 30), 0);
  EXPECT_EQ(e.w.player().parent(), &e.w.object("Elevator"));
  e.tapLever(0);
  e.w.step(kSwingFrames + 60);
  const float above = e.w.pos("Player").y - e.cageY();
  EXPECT_GT(e.cageY(), 0.5f);
  e.w.step(10);
  EXPECT_NEAR(e.w.pos("Player").y - e.cageY(), above, 0.05f);
  // Pulled out of the cage's zone mid-trip, it is detached at once.
  const Vec3 p = e.w.pos("Player");
  e.w.player().setPosition(Vec3(26.0f, p.y, p.z));
  e.w.step(2);
  EXPECT_EQ(e.w.player().parent(), nullptr);
}

TEST(Elevator, AnElevatorNoLeverWorksSaysSoOnce) {
  World w("world_objects");
  int warnings = 0;
  for (const auto& line : w.scene().log().lines())
    if (line.text.find("no lever works this elevator") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 0);
  // A second cage nobody wired to a lever.
  engine::SceneObject* lonely = nullptr;
  w.scene().build([&] {
    lonely = &w.scene().createObject("LonelyCage");
    auto& c = lonely->addComponent<game::ElevatorController>();
    c.bottomPos = &w.object("ElevatorBottomStop");
    c.topPos = &w.object("ElevatorTopStop");
  });
  w.step(30);
  for (const auto& line : w.scene().log().lines())
    if (line.text.find("'LonelyCage': no lever works this elevator") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(lonely->position(), Vec3(0.0f, 0.0f, 0.0f));
}

}  // namespace
