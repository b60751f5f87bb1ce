// Keyboard focus over the interface's buttons through the real loop: arrows move it to the
// nearest button their way, Tab walks the reading order and wraps, buttons that are locked or
// hidden never take it, Enter and Space click, and a touch hides it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocus.h"

using namespace engine;

namespace {

struct FocusRun {
  Scene scene;
  ScriptedInput* script = nullptr;
  UiFocus focus;
  std::int64_t frame = 1;

  FocusRun() {
    scene.setLoader(std::make_unique<SceneFile>(std::vector<std::string>{"tests/scenes/ui"}));
    auto input = std::make_unique<ScriptedInput>();
    script = input.get();
    scene.input().setSource(std::move(input));
    scene.input().setScreenSize(1280, 720);
    EXPECT_TRUE(scene.loadSceneNow("ui_Focus")) << scene.lastLoadError();
    step();
  }
  void step() {
    scene.advance(1);
    focus.update(scene);
    ++frame;
  }
  /// Presses and lets go of `key` (with Shift held when asked), a frame each.
  void tap(Key key, bool shift = false) {
    if (shift) script->keyDown(frame, Key::LeftShift);
    script->keyDown(frame, key);
    step();
    script->keyUp(frame, key);
    if (shift) script->keyUp(frame, Key::LeftShift);
    step();
  }
  std::string focused() {
    UiButton* b = focus.focused(scene);
    return b ? b->object().name() : "none";
  }
  UiButton& button(const std::string& path) {
    return *scene.find("Canvas/" + path)->getComponent<UiButton>();
  }
};

TEST(UiFocus, ArrowsAndTabMoveTheFocusOverTheButtonsThatCanBePressed) {
  FocusRun run;
  EXPECT_EQ(run.focused(), "none") << "hidden until a key moves it";
  run.tap(Key::Down);
  EXPECT_EQ(run.focused(), "TopLeft") << "the first key shows it on the first button";

  struct Step {
    Key key;
    bool shift;
    const char* to;
  };
  const Step steps[] = {
      {Key::Right, false, "TopRight"},  {Key::Down, false, "BottomRight"},
      {Key::Left, false, "BottomLeft"}, {Key::Left, false, "BottomLeft"},  // nothing further
      {Key::Up, false, "TopLeft"},      {Key::Tab, false, "TopRight"},
      {Key::Tab, false, "BottomLeft"},  {Key::Tab, false, "BottomRight"},
      {Key::Tab, false, "TopLeft"},  // wraps; the locked button is skipped
      {Key::Tab, true, "BottomRight"},
  };
  for (const Step& s : steps) {
    run.tap(s.key, s.shift);
    EXPECT_EQ(run.focused(), s.to) << "after " << keyName(s.key) << (s.shift ? " with Shift" : "");
  }
}

TEST(UiFocus, EnterAndSpaceClickTheFocusedButtonAndATouchHidesTheFocus) {
  FocusRun run;
  run.tap(Key::Enter);  // shows the focus; clicks nothing yet
  EXPECT_EQ(run.button("TopLeft").clickCount(), 0);
  run.tap(Key::Enter);
  run.tap(Key::Space);
  EXPECT_EQ(run.button("TopLeft").clickCount(), 2);

  // Alt+Enter belongs to the window.
  run.script->keyDown(run.frame, Key::LeftAlt);
  run.tap(Key::Enter);
  EXPECT_EQ(run.button("TopLeft").clickCount(), 2);
  run.script->keyUp(run.frame, Key::LeftAlt);
  run.step();

  run.script->touchDown(run.frame, 1, {1000.0f, 650.0f});
  run.step();
  run.script->touchUp(run.frame, 1);
  run.step();
  EXPECT_EQ(run.focused(), "none");
}

TEST(UiFocus, AFocusedButtonThatGoesAwayHandsTheFocusOn) {
  FocusRun run;
  SceneObject* panel = nullptr;
  for (SceneObject* c : run.scene.find("Canvas")->children())
    if (c->name() == "Panel") panel = c;
  ASSERT_NE(panel, nullptr);
  run.tap(Key::Tab);
  EXPECT_EQ(run.focused(), "TopLeft") << "a hidden panel's button takes no focus";
  panel->setActive(true);
  run.tap(Key::Tab, true);
  EXPECT_EQ(run.focused(), "Inside") << "the panel's button is first in reading order";
  panel->setActive(false);
  run.step();
  EXPECT_EQ(run.focused(), "TopLeft");
  run.button("TopLeft").interactable = false;
  EXPECT_EQ(run.focused(), "TopRight");
}

}  // namespace
