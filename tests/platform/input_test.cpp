// The touch list through the real loop: phases, engine-assigned finger ids (lowest free from 0,
// reused after a lift), cancels, multi-touch off; keys and mouse buttons per frame.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "support/TestScene.h"

using engine::Input;
using engine::Key;
using engine::MouseButton;
using engine::Scene;
using engine::ScriptedInput;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// A scene whose input comes from a script; frame numbers are the scene's, the first is 1.
struct ScriptedScene {
  Scene scene;
  // Borrowed: the scene's input owns the source, so the pointer is good only while the scene lives
  // and keeps this source.
  ScriptedInput* script;
  ScriptedScene() {
    auto s = std::make_unique<ScriptedInput>();
    // The raw pointer has to be taken before the move below, which leaves s empty.
    script = s.get();
    scene.input().setSource(std::move(s));
  }
  const Input& input() { return scene.input(); }
  void frame() { scene.frame(test::kFrame); }
  // Scans the current list by engine id, not by script handle, and gives nullptr when no touch
  // holds that id. Cases look a finger up again after each frame, as the list changes.
  const Touch* touchOf(int fingerId) {
    for (const Touch& t : input().touches())
      if (t.fingerId == fingerId) return &t;
    return nullptr;
  }
};

TEST(Input, ATouchGoesThroughItsPhasesAndIsGoneTheFrameAfterItEnds) {
  ScriptedScene s;
  // 7 is the script's own handle; the engine reports the finger as id 0. Frame 2 has no event and
  // frame 4 moves to the same spot, so both must read Stationary.
  s.script->touchDown(1, 7, {100, 50}).touchMove(3, 7, {120, 50}).touchMove(4, 7, {120, 50});
  s.script->touchUp(5, 7);
  const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                 TouchPhase::Stationary, TouchPhase::Ended};
  for (TouchPhase phase : expected) {
    s.frame();
    // Stops the case on a wrong count, as the checks below index touch 0.
    ASSERT_EQ(s.input().touchCount(), 1) << "frame " << s.scene.time().frameCount;
    EXPECT_EQ(s.input().touch(0).phase, phase) << "frame " << s.scene.time().frameCount;
    EXPECT_EQ(s.input().touch(0).fingerId, 0);
  }
  EXPECT_EQ(s.input().touch(0).position, (Vec2{120, 50}));
  s.frame();
  EXPECT_EQ(s.input().touchCount(), 0);
}

TEST(Input, FingerIdsAreTheLowestFreeAndFreedTheFrameAfterALift) {
  ScriptedScene s;
  // Handles 10, 11, 12 down; 10 lifts on frame 3; 13 comes down on frame 3 and on frame 4.
  s.script->touchDown(1, 10, {10, 10}).touchDown(1, 11, {20, 10}).touchDown(2, 12, {30, 10});
  s.script->touchUp(3, 10).touchDown(3, 13, {40, 10});
  // 13 got id 3 because 0, 1 and 2 were still held on frame 3. By frame 5 both 0 and 3 are free,
  // and 14 must take the lower.
  s.script->touchUp(4, 13).touchDown(5, 14, {50, 10});
  s.frame();
  s.frame();
  EXPECT_EQ(s.touchOf(2)->position.x, 30) << "third finger gets id 2";
  s.frame();  // 10 (id 0) ends this frame and still holds its id
  EXPECT_EQ(s.touchOf(0)->phase, TouchPhase::Ended);
  EXPECT_EQ(s.touchOf(3)->position.x, 40);
  s.frame();
  s.frame();  // id 0 is free again
  ASSERT_NE(s.touchOf(0), nullptr);
  EXPECT_EQ(s.touchOf(0)->position.x, 50);
  EXPECT_EQ(s.touchOf(0)->phase, TouchPhase::Began);
}

TEST(Input, ThousandsOfFingersGetTheLowestFreeIdsAcrossEveryLevelOfTheIdTree) {
  // 5000 fingers fill ids past 64 * 64, so freed ids sit in every level of the pool's tree.
  ScriptedScene s;
  constexpr int kFingers = 5000;
  for (int i = 0; i < kFingers; ++i) s.script->touchDown(1, 1000 + i, {float(i), 0});
  // Out of order on purpose: the ids must come back sorted by value, not in the order they were
  // lifted.
  const int lifted[] = {4096, 7, 64, 4095, 63};
  for (int id : lifted) s.script->touchUp(2, 1000 + id);
  const int comers = 6;
  // Newcomers land on frame 3, once the fingers lifted on frame 2 have given up their ids. Their x
  // runs from -1 to -6 while the first fingers have x of 0 or more, so a position tells who holds
  // an id.
  for (int i = 0; i < comers; ++i) s.script->touchDown(3, 100 + i, {-1.0f - float(i), 0});
  s.frame();
  ASSERT_EQ(s.input().touchCount(), kFingers);
  for (int i = 0; i < kFingers; ++i) ASSERT_EQ(s.input().touch(i).fingerId, i);
  s.frame();
  s.frame();
  // The lifted ids come back lowest first, then the next never used.
  const int expected[] = {7, 63, 64, 4095, 4096, kFingers};
  for (int i = 0; i < comers; ++i) {
    ASSERT_NE(s.touchOf(expected[i]), nullptr) << expected[i];
    EXPECT_EQ(s.touchOf(expected[i])->position.x, -1.0f - float(i)) << expected[i];
    EXPECT_EQ(s.touchOf(expected[i])->phase, TouchPhase::Began);
  }
  // Every finger up: the next one on the empty screen is finger 0 again.
  for (int i = 0; i < kFingers; ++i) s.script->touchUp(4, 1000 + i);
  // The loop above also lifts the five handles that already went up on frame 2; those repeats must
  // leave nothing in the list.
  for (int i = 0; i < comers; ++i) s.script->touchUp(4, 100 + i);
  s.script->touchDown(6, 1, {5, 5});
  // Three frames have already run, so these are frames 4 to 6: all end, the list empties, then the
  // new finger lands.
  for (int f = 0; f < 3; ++f) s.frame();
  ASSERT_EQ(s.input().touchCount(), 1);
  EXPECT_EQ(s.input().touch(0).fingerId, 0);
}

TEST(Input, ACanceledTouchReportsCanceledThenGoes) {
  ScriptedScene s;
  // A cancel frees the id just as a lift does, so the touch of frame 3 is finger 0 again.
  s.script->touchDown(1, 1, {5, 5}).touchCancel(2, 1).touchDown(3, 2, {6, 6});
  s.frame();
  s.frame();
  ASSERT_EQ(s.input().touchCount(), 1);
  EXPECT_EQ(s.input().touch(0).phase, TouchPhase::Canceled);
  s.frame();
  ASSERT_EQ(s.input().touchCount(), 1);
  EXPECT_EQ(s.input().touch(0).fingerId, 0);
  EXPECT_EQ(s.input().touch(0).phase, TouchPhase::Began);
}

TEST(Input, ATapWithinOneFrameStillBeginsThenEnds) {
  ScriptedScene s;
  // Both events fall on frame 1, but the end is held back to frame 2, so code that polls once per
  // frame sees each phase.
  s.script->touchDown(1, 1, {5, 5}).touchUp(1, 1);
  s.frame();
  ASSERT_EQ(s.input().touchCount(), 1);
  EXPECT_EQ(s.input().touch(0).phase, TouchPhase::Began);
  s.frame();
  ASSERT_EQ(s.input().touchCount(), 1);
  EXPECT_EQ(s.input().touch(0).phase, TouchPhase::Ended);
  s.frame();
  EXPECT_EQ(s.input().touchCount(), 0);
}

TEST(Input, WithMultiTouchOffOnlyTheFirstFingerIsReported) {
  ScriptedScene s;
  s.scene.input().setMultiTouchEnabled(false);
  // Finger 2 lands while finger 1 is down and never lifts. Finger 1 ends on frame 3 and is gone on
  // frame 4, leaving frames 4 and 5 with nothing to report, even though finger 2 moves.
  s.script->touchDown(1, 1, {5, 5}).touchDown(2, 2, {6, 6}).touchUp(3, 1).touchMove(5, 2, {7, 7});
  s.script->touchDown(6, 3, {8, 8});
  for (int f = 0; f < 5; ++f) {
    s.frame();
    // An x of 6 could only come from the second finger; its later move to 7 is caught by the zero
    // count after the loop.
    for (const Touch& t : s.input().touches()) EXPECT_NE(t.position.x, 6.0f);
  }
  EXPECT_EQ(s.input().touchCount(), 0)
      << "the second finger is still ignored after the first lifts";
  // Finger 3 is accepted although the ignored finger 2 is still on the screen.
  s.frame();
  ASSERT_EQ(s.input().touchCount(), 1);
  EXPECT_EQ(s.input().touch(0).fingerId, 0);
  EXPECT_EQ(s.input().touch(0).position, (Vec2{8, 8}));
}

TEST(Input, KeysAndMouseButtonsGoDownHoldAndComeUp) {
  ScriptedScene s;
  s.script->keyDown(1, Key::Space).keyUp(3, Key::Space);
  s.script->mouseDown(1, MouseButton::Left, {300, 200}).mouseMove(2, {310, 205});
  s.script->mouseUp(3, MouseButton::Left, {320, 210});
  s.frame();
  EXPECT_TRUE(s.input().keyDown(Key::Space));
  EXPECT_TRUE(s.input().key(Key::Space));
  EXPECT_TRUE(s.input().mouseButtonDown(MouseButton::Left));
  s.frame();
  // The down flag lasts one frame, while the held state stays until the release.
  EXPECT_FALSE(s.input().keyDown(Key::Space));
  EXPECT_TRUE(s.input().key(Key::Space));
  EXPECT_TRUE(s.input().mouseButton(MouseButton::Left));
  EXPECT_EQ(s.input().mousePosition(), (Vec2{310, 205}));
  s.frame();
  EXPECT_TRUE(s.input().keyUp(Key::Space));
  // On the frame of the release the held state is already false, so up and held are never true
  // together here.
  EXPECT_FALSE(s.input().key(Key::Space));
  EXPECT_TRUE(s.input().mouseButtonUp(MouseButton::Left));
  EXPECT_FALSE(s.input().mouseButton(MouseButton::Left));

  EXPECT_EQ(engine::keyFromName("Escape"), Key::Escape);
  EXPECT_EQ(engine::keyFromName("F1"), Key::F1);
  EXPECT_EQ(engine::keyName(Key::A), "A");
  // An unknown name gives Key::None.
  EXPECT_EQ(engine::keyFromName("NoSuchKey"), Key::None);
}

TEST(Input, PointerOverInterfaceIsFalseUntilTheInterfaceAnswers) {
  Scene scene;
  EXPECT_FALSE(scene.input().isPointerOverUI(0));
  // The hook is optional: with none set the answer is false. Once set, it is asked with the finger
  // id and its answer is returned for that finger alone.
  scene.input().pointerOverUI = [](int finger) { return finger == 1; };
  EXPECT_TRUE(scene.input().isPointerOverUI(1));
  EXPECT_FALSE(scene.input().isPointerOverUI(0));
}

}  // namespace
