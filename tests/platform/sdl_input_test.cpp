// SDL events pushed into SDL's queue, read by SdlInput through the engine's real loop: touch
// phases, finger ids and positions (origin bottom-left), the mouse as a finger, the keyboard's
// virtual fingers, the pause asked for when the window goes to the background, and quitting.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlInput.h"

using namespace engine;

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 500;

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto owned = std::make_unique<SdlInput>();
    source = owned.get();
    source->setScreenSize(kWidth, kHeight);
    scene.input().setScreenSize(kWidth, kHeight);
    scene.input().setSource(std::move(owned));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }

  void mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }

  void mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }

  void key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    push(e);
  }

  void window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
  }

  std::vector<Touch> step() {
    scene.advance(1);
    auto t = scene.input().touches();
    return {t.begin(), t.end()};
  }

  Scene scene;
  SdlInput* source = nullptr;
};

void expectTouch(const Touch& t, int id, TouchPhase phase, Vec2 position) {
  EXPECT_EQ(t.fingerId, id);
  EXPECT_EQ(t.phase, phase);
  EXPECT_NEAR(t.position.x, position.x, 0.01f);
  EXPECT_NEAR(t.position.y, position.y, 0.01f);
}

TEST_F(SdlInputTest, TouchesGetPhasesLowestFreeIdsAndBottomLeftPixels) {
  finger(SDL_FINGERDOWN, 501, 0.25f, 0.2f);  // SDL: y down from the top, normalised
  auto t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Began, {250.0f, 400.0f});

  finger(SDL_FINGERDOWN, 502, 0.75f, 0.9f);
  t = step();
  ASSERT_EQ(t.size(), 2u);
  expectTouch(t[0], 0, TouchPhase::Stationary, {250.0f, 400.0f});
  expectTouch(t[1], 1, TouchPhase::Began, {750.0f, 50.0f});

  finger(SDL_FINGERMOTION, 501, 0.3f, 0.2f);
  finger(SDL_FINGERUP, 502, 0.75f, 0.9f);
  t = step();
  ASSERT_EQ(t.size(), 2u);
  expectTouch(t[0], 0, TouchPhase::Moved, {300.0f, 400.0f});
  expectTouch(t[1], 1, TouchPhase::Ended, {750.0f, 50.0f});

  // Id 1 is free again: the next finger gets it, while finger 0 is still down.
  finger(SDL_FINGERDOWN, 503, 0.5f, 0.5f);
  t = step();
  ASSERT_EQ(t.size(), 2u);
  expectTouch(t[1], 1, TouchPhase::Began, {500.0f, 250.0f});

  // Moves and lifts of a finger never seen coming down, and SDL's touches made from the mouse,
  // are ignored.
  finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f);
  SDL_Event fake{};
  fake.type = SDL_FINGERDOWN;
  fake.tfinger.touchId = SDL_MOUSE_TOUCHID;
  push(fake);
  t = step();
  EXPECT_EQ(t.size(), 2u);
}

TEST_F(SdlInputTest, TheLeftMouseButtonIsAFinger) {
  mouseMotion(100, 100);
  auto t = step();
  EXPECT_TRUE(t.empty()) << "moving without a button is no touch";
  EXPECT_EQ(scene.input().mousePosition(), (Vec2{100.0f, 400.0f}));

  mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
  t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Began, {100.0f, 400.0f});
  EXPECT_TRUE(scene.input().mouseButtonDown(MouseButton::Left));

  mouseMotion(200, 150);
  t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Moved, {200.0f, 350.0f});

  mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 150);
  t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Ended, {200.0f, 350.0f});
  EXPECT_TRUE(step().empty());

  // The right button is a mouse button only.
  mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
  EXPECT_TRUE(step().empty());
  EXPECT_TRUE(scene.input().mouseButton(MouseButton::Right));
}

TEST_F(SdlInputTest, ArrowKeysPutDownAndSwipeTheLeftHalfFinger) {
  const Vec2 start = source->steerStart();
  EXPECT_LE(start.x, kWidth / 2.0f) << "the steering finger is on the left half";

  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  auto t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Began, start);
  EXPECT_TRUE(scene.input().keyDown(Key::Right));

  t = step();  // the swipe comes the frame after the touch-down
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Moved, start + Vec2{SdlInput::kSwipePixels, 0.0f});
  EXPECT_GT(SdlInput::kSwipePixels, 50.0f);

  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, true);  // key repeat changes nothing
  t = step();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);

  // A held left key swipes the finger back across its touch-down point; letting it go swipes
  // it right again.
  key(SDL_KEYDOWN, SDL_SCANCODE_A);
  t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Moved, start - Vec2{SdlInput::kSwipePixels, 0.0f});
  key(SDL_KEYUP, SDL_SCANCODE_A);
  t = step();
  expectTouch(t[0], 0, TouchPhase::Moved, start + Vec2{SdlInput::kSwipePixels, 0.0f});

  key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  t = step();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(scene.input().keyUp(Key::Right));
  EXPECT_TRUE(step().empty());
}

TEST_F(SdlInputTest, SpaceAndUpTapTheRightHalfAndEscapeIsAKey) {
  for (SDL_Scancode code : {SDL_SCANCODE_SPACE, SDL_SCANCODE_UP}) {
    key(SDL_KEYDOWN, code);
    auto t = step();
    ASSERT_EQ(t.size(), 1u);
    expectTouch(t[0], 0, TouchPhase::Began, source->jumpPoint());
    EXPECT_GT(t[0].position.x, kWidth / 2.0f);
    t = step();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended) << "a tap, even while the key is held";
    key(SDL_KEYUP, code);
    EXPECT_TRUE(step().empty());
  }

  // While steering holds finger 0, the jump tap is finger 1.
  key(SDL_KEYDOWN, SDL_SCANCODE_D);
  step();
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  auto t = step();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].fingerId, 1);
  EXPECT_EQ(t[1].phase, TouchPhase::Began);

  step();  // the tap ends
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  t = step();
  EXPECT_TRUE(scene.input().keyDown(Key::Escape));
  EXPECT_EQ(t.size(), 1u) << "Escape adds no touch";
}

TEST_F(SdlInputTest, GoingToTheBackgroundLiftsEverythingHeld) {
  key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 900, 100);
  finger(SDL_FINGERDOWN, 77, 0.6f, 0.5f);
  auto t = step();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_FALSE(scene.input().wentToBackground());

  for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    window(what);
    t = step();
    EXPECT_TRUE(scene.input().wentToBackground());
    EXPECT_FALSE(scene.input().key(Key::Left));
    EXPECT_FALSE(scene.input().mouseButton(MouseButton::Left));
    for (const Touch& touch : t)
      EXPECT_EQ(touch.phase, TouchPhase::Ended) << "a lift, not a cancel: steering stops";
    EXPECT_TRUE(step().empty());
    EXPECT_FALSE(scene.input().wentToBackground()) << "one frame only";
  }
  // The finger lifted for the background is forgotten: its later lift changes nothing.
  finger(SDL_FINGERUP, 77, 0.6f, 0.5f);
  EXPECT_TRUE(step().empty());

  // The phone's background event does the same.
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  step();
  SDL_Event away{};
  away.type = SDL_APP_WILLENTERBACKGROUND;
  push(away);
  step();
  EXPECT_TRUE(scene.input().wentToBackground());
  EXPECT_FALSE(scene.input().key(Key::Space));

  EXPECT_FALSE(source->quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  step();
  EXPECT_TRUE(source->quitRequested());
}

void controller(Uint32 type, SDL_JoystickID which, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = which;
  e.cbutton.button = button;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void stick(SDL_JoystickID which, Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = axis;
  e.caxis.value = value;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// A controller steers as the arrow keys do and jumps with A; the keyboard and a controller
// holding the same direction are one press, let go when both let go.
TEST_F(SdlInputTest, AControllerSteersWithTheStickAndTheDpadAndJumpsWithA) {
  const Vec2 start = source->steerStart();
  stick(3, SDL_CONTROLLER_AXIS_LEFTX, 20000);
  auto t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Began, start);
  EXPECT_TRUE(scene.input().keyDown(Key::Right));
  t = step();
  expectTouch(t[0], 0, TouchPhase::Moved, start + Vec2{SdlInput::kSwipePixels, 0.0f});

  stick(3, SDL_CONTROLLER_AXIS_LEFTX, 12000);  // between the thresholds: still held
  step();
  EXPECT_TRUE(scene.input().key(Key::Right));
  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);  // the keyboard too
  step();
  EXPECT_FALSE(scene.input().keyDown(Key::Right)) << "already held";
  stick(3, SDL_CONTROLLER_AXIS_LEFTX, 2000);
  t = step();
  EXPECT_TRUE(scene.input().key(Key::Right)) << "the keyboard still holds it";
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
  key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  t = step();
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(step().empty());

  controller(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  step();
  t = step();
  expectTouch(t[0], 0, TouchPhase::Moved, start - Vec2{SdlInput::kSwipePixels, 0.0f});
  controller(SDL_CONTROLLERBUTTONUP, 3, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  step();
  EXPECT_TRUE(step().empty());

  controller(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A);
  t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Began, source->jumpPoint());
  EXPECT_TRUE(scene.input().keyDown(Key::Space));
  controller(SDL_CONTROLLERBUTTONUP, 3, SDL_CONTROLLER_BUTTON_A);
  step();

  // Up on the d-pad moves the interface's focus; it does not jump. Start and B are Escape.
  controller(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_TRUE(step().empty());
  EXPECT_TRUE(scene.input().keyDown(Key::Up));
  for (Uint8 b : {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_B}) {
    controller(SDL_CONTROLLERBUTTONDOWN, 3, b);
    step();
    EXPECT_TRUE(scene.input().keyDown(Key::Escape));
    controller(SDL_CONTROLLERBUTTONUP, 3, b);
    step();
  }
}

// A controller plugged in while the game runs is opened and read; pulled out, it lets go of
// what it held.
TEST_F(SdlInputTest, AControllerPluggedInDuringTheGameIsReadAndLetsGoWhenPulledOut) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  step();
  ASSERT_EQ(source->controllerCount(), 1) << "opened on its arrival";
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();

  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
  auto t = step();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_TRUE(scene.input().key(Key::Right));

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  t = step();
  EXPECT_EQ(source->controllerCount(), 0);
  EXPECT_FALSE(scene.input().key(Key::Right));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
}

// In the menus the keys put down no fingers: the steering finger lifts, Space taps nothing, and
// a key still held puts its finger down again when the fingers come back.
TEST_F(SdlInputTest, KeyFingersCanBeTurnedOffAndBackOn) {
  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  step();
  source->setKeyFingers(false);
  auto t = step();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(scene.input().key(Key::Right)) << "the key itself stays held";
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  EXPECT_TRUE(step().empty());
  EXPECT_TRUE(scene.input().keyDown(Key::Space));
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  step();

  source->setKeyFingers(true);
  t = step();
  ASSERT_EQ(t.size(), 1u);
  expectTouch(t[0], 0, TouchPhase::Began, source->steerStart());
  key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  step();
  source->setKeyFingers(false);
  source->setKeyFingers(true);  // no change in between: nothing happens
  EXPECT_TRUE(step().empty());
}

TEST(SdlKeys, ScancodesMapToTheEngineKeys) {
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_A), Key::A);
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_D), Key::D);
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_0), Key::Num0);
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_9), Key::Num9);
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_F1), Key::F1);
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_F12), Key::F12);
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_ESCAPE), Key::Escape);
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_SPACE), Key::Space);
  EXPECT_EQ(keyFromScancode(SDL_SCANCODE_CAPSLOCK), Key::None);
}

}  // namespace
