// The interface layer through the real loop: buttons pressed by scripted touches run their bound
// calls, press handling, the topmost element taking the touch, "is this finger over the
// interface", canvases switched off, and the screen layout of rectangles.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/OpCall.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"
#include "support/ErrorCheck.h"

using namespace engine;

namespace {

/// What buttons call in this scene: a counter and a text with its argument.
class ClickProbe : public Component {
 public:
  int count = 0;
  std::vector<std::string> said;
  void Count() { ++count; }
  void Say(const std::string& text) { said.push_back(text); }
  static void describe(TypeBuilder<ClickProbe>& t) {
    t.op("Count", &ClickProbe::Count).op("Say", &ClickProbe::Say);
  }
};

/// Asks, in its own onFrame, whether each finger that came down this frame is over the
/// interface. It sits before the canvases in the scene, so it asks before they run.
class PointerWatcher : public Component {
 public:
  std::vector<bool> answers;
  void onFrame() override {
    for (const Touch& t : scene().input().touches())
      if (t.phase == TouchPhase::Began)
        answers.push_back(scene().input().isPointerOverUI(t.fingerId));
  }
  static void describe(TypeBuilder<PointerWatcher>&) {}
};

}  // namespace

LIANA_COMPONENT(ClickProbe)
LIANA_COMPONENT(PointerWatcher)

namespace {

const std::string kScenes = "tests/scenes/ui";

struct UiRun {
  std::unique_ptr<Scene> scene;
  ScriptedInput* script = nullptr;

  UiRun() {
    ProjectSettings settings;
    std::string error;
    EXPECT_TRUE(loadProjectSettings(kScenes + "/project.json", settings, error)) << error;
    scene = std::make_unique<Scene>(settings);
    scene->setLoader(std::make_unique<SceneFile>(std::vector<std::string>{kScenes}));
    auto input = std::make_unique<ScriptedInput>();
    script = input.get();
    scene->input().setSource(std::move(input));
    scene->input().setScreenSize(1280, 720);
    EXPECT_TRUE(scene->loadSceneNow("ui_Buttons")) << scene->lastLoadError();
    scene->advance(1);
  }

  std::int64_t nextFrame() const { return scene->time().frameCount + 1; }
  /// Finger down at `from`, moved through `path`, lifted where it last was; one frame a step.
  void gesture(Vec2 from, const std::vector<Vec2>& path = {}) {
    std::int64_t f = nextFrame();
    script->touchDown(f++, 0, from);
    for (Vec2 p : path) script->touchMove(f++, 0, p);
    script->touchUp(f, 0);
    scene->advance(static_cast<int>(path.size()) + 2);
  }
  void tap(Vec2 at) { gesture(at); }
  /// Whether a finger coming down at `at` is over the interface, as a component asks it.
  bool overUI(Vec2 at) {
    auto& w = watcher();
    w.answers.clear();
    tap(at);
    EXPECT_EQ(w.answers.size(), 1u);
    return !w.answers.empty() && w.answers.front();
  }

  SceneObject& object(const std::string& path) const {
    SceneObject* o = scene->find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  Vec2 centreOf(const std::string& path) const { return uiScreenRect(object(path)).center(); }
  ClickProbe& probe() const { return *object("Probe").getComponent<ClickProbe>(); }
  ClickProbe& ownProbe() const { return *object("Canvas/Own").getComponent<ClickProbe>(); }
  PointerWatcher& watcher() const { return *object("Watcher").getComponent<PointerWatcher>(); }
  UiCanvas& canvas() const { return *object("Canvas").getComponent<UiCanvas>(); }
  UiButton& button(const std::string& path) const { return *object(path).getComponent<UiButton>(); }
};

const Vec2 kEmpty{640.0f, 600.0f};

/// The scene written back as data loads as the same scene: every field of the interface
/// components is described.
void expectRoundTrip(const std::string& name) {
  SCOPED_TRACE(name);
  ProjectSettings settings;
  std::string error;
  ASSERT_TRUE(loadProjectSettings(kScenes + "/project.json", settings, error)) << error;
  SceneFile files({kScenes});
  Json first, second;
  ASSERT_TRUE(dumpSceneData(files, name, settings, first, error)) << error;
  files.setSceneText("Dumped", dumpText(first));
  ASSERT_TRUE(dumpSceneData(files, "Dumped", settings, second, error)) << error;
  EXPECT_EQ(dumpText(second), dumpText(first));
}

TEST(UiButton, ScriptedTapRunsTheBoundCallsWithTheirArgumentOnLift) {
  UiRun run;
  const Vec2 play = run.centreOf("Canvas/Play");
  EXPECT_EQ(play, Vec2(200.0f, 140.0f));

  std::int64_t f = run.nextFrame();
  run.script->touchDown(f, 0, play);
  run.script->touchUp(f + 1, 0);
  run.scene->advance(1);
  EXPECT_TRUE(run.button("Canvas/Play").isPressed());
  EXPECT_EQ(run.probe().count, 0) << "a press alone does not click";

  run.scene->advance(1);
  EXPECT_FALSE(run.button("Canvas/Play").isPressed());
  EXPECT_EQ(run.probe().said, (std::vector<std::string>{"Scene_Menu"}));
  EXPECT_EQ(run.probe().count, 1);
  EXPECT_EQ(run.button("Canvas/Play").clickCount(), 1);
}

TEST(UiButton, ClicksOnlyWhenTheFingerWentDownAndCameUpOverIt) {
  struct Case {
    const char* name;
    Vec2 from;
    std::vector<Vec2> path;
    bool cancel;
    int clicks;
  };
  const Vec2 on{200.0f, 140.0f}, alsoOn{120.0f, 105.0f}, off = kEmpty;
  const std::vector<Case> cases = {
      {"down and up over it", on, {}, false, 1},
      {"slides within it", on, {alsoOn}, false, 1},
      {"slides off and back", on, {off, on}, false, 1},
      {"slides off and lifts outside", on, {off}, false, 0},
      {"went down outside, lifts over it", off, {on}, false, 0},
      {"canceled over it", on, {}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiRun run;
    if (c.cancel) {
      std::int64_t f = run.nextFrame();
      run.script->touchDown(f, 0, c.from);
      run.script->touchCancel(f + 1, 0);
      run.scene->advance(3);
    } else {
      run.gesture(c.from, c.path);
    }
    EXPECT_EQ(run.probe().count, c.clicks);
    EXPECT_FALSE(run.button("Canvas/Play").isPressed());
  }
}

TEST(UiButton, PressHandlingOffIgnoresTouchesButStillBlocksThem) {
  UiRun run;
  const Vec2 locked = run.centreOf("Canvas/Locked");
  EXPECT_TRUE(run.overUI(locked));
  EXPECT_EQ(run.probe().count, 0);

  run.button("Canvas/Locked").interactable = true;
  run.tap(locked);
  EXPECT_EQ(run.probe().count, 1);

  // Switched off between the finger's down and up: no click.
  std::int64_t f = run.nextFrame();
  run.script->touchDown(f, 0, locked);
  run.script->touchUp(f + 1, 0);
  run.scene->advance(1);
  run.button("Canvas/Locked").interactable = false;
  run.scene->advance(1);
  EXPECT_EQ(run.probe().count, 1);
}

TEST(UiButton, CallsGoToTheOwnObjectWithoutTargetAndFaultsAreReported) {
  test::expectError(R"(Button "Play": the target of ClickProbe.Say('Scene_Menu') is gone)");
  test::expectError(R"(Button "Play": the target of ClickProbe.Count() is gone)");
  test::expectError(R"(Button "Own": object "Own" has no ClickProbe)");

  UiRun run;
  run.tap(run.centreOf("Canvas/Own"));
  EXPECT_EQ(run.ownProbe().count, 1);
  EXPECT_EQ(run.probe().count, 0);

  // The target object is destroyed: the click reports each call and calls nothing else.
  run.scene->destroy(run.object("Probe"));
  run.tap(run.centreOf("Canvas/Play"));
  EXPECT_TRUE(run.scene->log().contains(
      "Button \"Play\": the target of ClickProbe.Say('Scene_Menu') is gone"));
  EXPECT_TRUE(
      run.scene->log().contains("Button \"Play\": the target of ClickProbe.Count() is gone"));
  EXPECT_EQ(run.ownProbe().count, 1);

  // The bound component is gone from the button's own object.
  run.object("Canvas/Own").removeComponent(run.ownProbe());
  run.tap(run.centreOf("Canvas/Own"));
  EXPECT_TRUE(run.scene->log().contains("Button \"Own\": object \"Own\" has no ClickProbe"));
}

TEST(UiButton, TheTopmostElementUnderTheFingerTakesTheTouch) {
  UiRun run;
  // "Cover" comes after "Play" in the canvas, so it lies on top where they overlap.
  run.tap({275.0f, 140.0f});
  EXPECT_EQ(run.probe().count, 0);
  // The icon inside the button presses the button.
  run.tap(run.centreOf("Canvas/Play/Icon"));
  EXPECT_EQ(run.probe().count, 1);
  // The text label lets the touch through to its button.
  run.tap({280.0f, 170.0f});
  EXPECT_EQ(run.probe().count, 1) << "still under Cover";
  run.tap({240.0f, 170.0f});
  EXPECT_EQ(run.probe().count, 2);
  // A canvas with a higher sort order is on top even though it comes first in the scene.
  run.tap({925.0f, 140.0f});
  EXPECT_EQ(run.ownProbe().count, 0);
  run.tap({1050.0f, 140.0f});
  EXPECT_EQ(run.ownProbe().count, 1);

  std::vector<UiElement*> drawn = uiDrawList(*run.scene);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back()->object().name(), "Toast");
  EXPECT_EQ(drawn.front()->object().name(), "Play");
}

TEST(UiPointer, OverImagesAndButtonsNotOverTextOrEmptyScreen) {
  UiRun run;
  struct Case {
    const char* name;
    Vec2 at;
    bool over;
  };
  const std::vector<Case> cases = {
      {"button", run.centreOf("Canvas/Play"), true},
      {"button without press handling", run.centreOf("Canvas/Locked"), true},
      {"image", run.centreOf("Canvas/Badge"), true},
      {"image of the other canvas", {870.0f, 140.0f}, true},
      {"text", run.centreOf("Canvas/Caption"), false},
      {"empty screen", kEmpty, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run.overUI(c.at), c.over);
  }

  run.object("Canvas/Caption").getComponent<UiText>()->blocksTouches = true;
  EXPECT_TRUE(run.overUI(run.centreOf("Canvas/Caption")));
  run.object("Canvas/Badge").getComponent<UiImage>()->setEnabled(false);
  EXPECT_FALSE(run.overUI(run.centreOf("Canvas/Badge")));
  run.object("Canvas/Locked").setActive(false);
  EXPECT_FALSE(run.overUI({500.0f, 140.0f}));
}

TEST(UiCanvas, SwitchedOffItHidesEveryElementAndIgnoresTouches) {
  UiRun run;
  const Vec2 play = run.centreOf("Canvas/Play");
  run.canvas().setEnabled(false);
  EXPECT_FALSE(run.overUI(play));
  EXPECT_FALSE(run.overUI(run.centreOf("Canvas/Badge")));
  EXPECT_TRUE(run.overUI({870.0f, 140.0f})) << "the other canvas is still on";
  EXPECT_EQ(run.probe().count, 0);
  for (UiElement* e : uiDrawList(*run.scene)) EXPECT_EQ(e->object().name(), "Toast");

  run.canvas().setEnabled(true);
  run.tap(play);
  EXPECT_EQ(run.probe().count, 1);

  // A finger down when the canvas goes off does not click when lifted after it is back.
  std::int64_t f = run.nextFrame();
  run.script->touchDown(f, 0, play);
  run.script->touchUp(f + 2, 0);
  run.scene->advance(1);
  run.canvas().setEnabled(false);
  run.scene->advance(1);
  run.canvas().setEnabled(true);
  run.scene->advance(1);
  EXPECT_EQ(run.probe().count, 1);
}

TEST(UiCanvas, ItsInterfaceCameraSwitchedOffHidesIt) {
  UiRun run;
  const Vec2 play = run.centreOf("Canvas/Play");
  Camera& camera = *run.object("UICamera").getComponent<Camera>();
  camera.setEnabled(false);
  EXPECT_FALSE(run.overUI(play));
  EXPECT_EQ(run.probe().count, 0);
  camera.setEnabled(true);
  EXPECT_TRUE(run.overUI(play));
  EXPECT_EQ(run.probe().count, 1);

  // A finger on a button when the camera goes off is let go: lifted after the camera is back
  // on, it clicks nothing. Hidden for several frames, the canvas lets go once and then rests.
  const std::int64_t f = run.nextFrame();
  run.script->touchDown(f, 0, play);
  run.script->touchUp(f + 5, 0);
  run.scene->advance(1);
  camera.setEnabled(false);
  run.scene->advance(3);
  camera.setEnabled(true);
  run.scene->advance(2);
  EXPECT_EQ(run.probe().count, 1);
}

// Canvases of the same sortOrder are drawn in hierarchy order, which moving an object under
// another parent changes (not in the order they were made).
TEST(UiCanvas, TiesInSortOrderFollowTheHierarchy) {
  UiRun run;
  run.object("Overlay").getComponent<UiCanvas>()->sortOrder = 0;  // as the Canvas
  auto firstAndLast = [&run] {
    const std::vector<UiElement*> drawn = uiDrawList(*run.scene);
    return std::pair{drawn.front()->object().name(), drawn.back()->object().name()};
  };
  EXPECT_EQ(firstAndLast().first, "Toast");
  run.object("Overlay").setParent(&run.object("Probe"), true);  // a root after the Canvas
  EXPECT_EQ(firstAndLast().second, "Toast");
}

TEST(UiCanvas, ShowAndHideAreCallableFromDataLikeButtonsAndAnimationEvents) {
  UiRun run;
  const Vec2 play = run.centreOf("Canvas/Play");
  auto call = [&](const char* text) {
    OpCall c;
    std::string error;
    ASSERT_TRUE(parseOpCall(text, c, error)) << error;
    ASSERT_NE(resolveOpCall(c, TypeRegistry::instance(), error), nullptr) << error;
    ASSERT_TRUE(invokeOpCall(c, run.object("Canvas"), error)) << error;
  };
  call("UiCanvas.Hide()");
  EXPECT_FALSE(run.overUI(play));
  EXPECT_EQ(run.probe().count, 0);
  call("UiCanvas.Show()");
  EXPECT_TRUE(run.overUI(play));
  EXPECT_EQ(run.probe().count, 1);
}

TEST(UiRect, AnchorsPlaceElementsRelativeToTheirParentAndTheScreen) {
  UiRun run;
  auto rectOf = [&](const char* path) { return uiScreenRect(run.object(path)); };
  auto expectRect = [](Rect r, Vec2 min, Vec2 max) {
    EXPECT_EQ(r.min, min);
    EXPECT_EQ(r.max, max);
  };
  // Pinned 20 px inside the top-right corner, 300 by 200.
  expectRect(rectOf("Canvas/Panel"), {960.0f, 500.0f}, {1260.0f, 700.0f});
  // Stretched over the lower half of the panel, 10 px in from each side, 5 px top and bottom.
  expectRect(rectOf("Canvas/Panel/Stretch"), {970.0f, 505.0f}, {1250.0f, 595.0f});
  // An element without its own rectangle covers its parent's.
  expectRect(rectOf("Canvas/Play/Label"), {100.0f, 100.0f}, {300.0f, 180.0f});

  run.scene->input().setScreenSize(1920, 1080);
  expectRect(rectOf("Canvas/Panel"), {1600.0f, 860.0f}, {1900.0f, 1060.0f});
  expectRect(rectOf("Canvas/Panel/Stretch"), {1610.0f, 865.0f}, {1890.0f, 955.0f});
  EXPECT_TRUE(run.overUI({1750.0f, 900.0f}));
  expectRect(rectOf("Canvas/Play"), {100.0f, 100.0f}, {300.0f, 180.0f});
}

// A canvas laid out for 1280 x 720 scales with the screen's height, or its width where the
// screen is narrower than the layout, keeps its safe margin clear, and lets a backdrop cover the
// whole screen.
TEST(UiRect, ACanvasWithAReferenceResolutionScalesItsLayoutWithTheScreen) {
  UiRun run;
  UiCanvas& canvas = run.canvas();
  canvas.referenceResolution = {1280.0f, 720.0f};
  canvas.safeMargin = 24.0f;
  SceneObject* backdrop = nullptr;
  run.scene->build([&] {
    backdrop = &run.scene->createObject("Backdrop", &canvas.object());
    UiRect& r = backdrop->addComponent<UiRect>();
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 1.0f};
    r.size = {0.0f, 0.0f};
  });
  struct Case {
    Vec2 screen;
    float scale;
  };
  const Case cases[] = {{{1280, 720}, 1.0f},
                        {{2400, 1080}, 1.5f},
                        {{1334, 750}, 750.0f / 720},
                        {{2048, 1536}, 1.6f},
                        {{720, 720}, 0.5625f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    run.scene->input().setScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    EXPECT_FLOAT_EQ(canvas.scaleFor(c.screen), c.scale);
    // The panel: 300 x 200 pinned 20 px inside the top-right corner of the safe area.
    const Rect panel = uiScreenRect(run.object("Canvas/Panel"));
    const float inset = (24.0f + 20.0f) * c.scale;
    EXPECT_NEAR(panel.max.x, c.screen.x - inset, 0.01f);
    EXPECT_NEAR(panel.max.y, c.screen.y - inset, 0.01f);
    EXPECT_NEAR(panel.size().x, 300.0f * c.scale, 0.01f);
    EXPECT_NEAR(panel.size().y, 200.0f * c.scale, 0.01f);
    EXPECT_GE(panel.min.x, 0.0f) << "nothing is cut off";
    const Rect all = uiScreenRect(*backdrop);
    EXPECT_EQ(all.min, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(all.max, c.screen);
    EXPECT_EQ(run.object("Canvas/Play/Label").getComponent<UiText>()->screenFontSize(),
              static_cast<int>(std::lround(32.0f * c.scale)));
  }
  // Touches find the scaled buttons.
  run.tap(run.centreOf("Canvas/Play"));
  EXPECT_EQ(run.probe().count, 1);
}

TEST(UiButton, APressedButtonAndWhatIsOnItAreDrawnTwoLayoutPixelsLower) {
  UiRun run;
  run.canvas().referenceResolution = {1280.0f, 720.0f};
  run.scene->input().setScreenSize(2560, 1440);  // two screen pixels a layout pixel
  const UiElement& icon = *run.object("Canvas/Play/Icon").getComponent<UiImage>();
  const UiElement& caption = *run.object("Canvas/Caption").getComponent<UiElement>();
  const Rect rest = icon.drawnRect();
  EXPECT_FALSE(icon.shownPressed());
  const std::int64_t f = run.nextFrame();
  run.script->touchDown(f, 0, run.centreOf("Canvas/Play"));
  run.scene->advance(1);
  EXPECT_TRUE(icon.shownPressed());
  EXPECT_FALSE(caption.shownPressed()) << "only what is on the button";
  EXPECT_EQ(icon.drawnRect().min, (rest.min - Vec2{0.0f, 4.0f}));
  EXPECT_EQ(icon.screenRect().min, rest.min) << "touches still meet it where it is";
  run.script->touchUp(f + 1, 0);
  run.scene->advance(1);
  EXPECT_FALSE(icon.shownPressed());
  EXPECT_EQ(icon.drawnRect().min, rest.min);
}

TEST(UiScene, WrittenBackAsDataItLoadsTheSame) {
  expectRoundTrip("ui_Buttons");
}

}  // namespace
