// The frame loop: physics steps from scaled time with the cap, the time seen inside a step,
// delayed destroys, and deferred scene loads (survivors, failures, creation before start).

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/TestScene.h"

using engine::Component;
using engine::Ref;
using engine::Scene;
using engine::SceneLibrary;
using engine::SceneObject;
using test::Journal;
using test::Probe;

namespace {

// Records the time seen inside each physics step.
class StepWatcher : public Component {
 public:
  std::vector<double> stepTimes;
  std::vector<float> stepDeltas;
  // Starts true and is and-ed in each step, so a single step outside the flag keeps it false. It
  // also stays true when no step ran, as in the 0.01 s case.
  bool alwaysInStep = true;
  void onPhysicsStep() override {
    stepTimes.push_back(scene().time().time);
    stepDeltas.push_back(scene().time().deltaTime);
    alwaysInStep = alwaysInStep && scene().time().inPhysicsStep;
  }
};

struct StepCase {
  float dt;
  int steps;
};

TEST(Loop, PhysicsStepsComeFromAccumulatedScaledTimeUpToTheCap) {
  // A step takes 0.02 s, so 0.07 s gives three and leaves 0.01 s over. The cap is eight steps, or
  // 0.16 s, which is why a frame of 1 s gives no more than that.
  const StepCase cases[] = {{0.01f, 0}, {0.02f, 1}, {0.05f, 2}, {0.07f, 3}, {0.16f, 8}, {1.0f, 8}};
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame of " << c.dt << " s");
    // A new scene for each case, so that time left over from one frame does not add a step to the
    // next case.
    Scene scene;
    auto& w = scene.createObject("W").addComponent<StepWatcher>();
    scene.frame(c.dt);
    ASSERT_EQ(static_cast<int>(w.stepTimes.size()), c.steps);
    for (int i = 0; i < c.steps; ++i) {
      // Inside a step the clock shows the step's own time, not the frame's: 0.02 in the first,
      // 0.04 in the second.
      EXPECT_NEAR(w.stepTimes[static_cast<std::size_t>(i)], 0.02 * (i + 1), 1e-6);
      EXPECT_FLOAT_EQ(w.stepDeltas[static_cast<std::size_t>(i)], 0.02f);
    }
    EXPECT_TRUE(w.alwaysInStep);
    EXPECT_FALSE(scene.time().inPhysicsStep);
    // After the steps the delta is the frame's again, although each step saw 0.02.
    EXPECT_FLOAT_EQ(scene.time().deltaTime, c.dt);
  }
}

TEST(Loop, ALongFrameDropsTheTimeBeyondTheCap) {
  Scene scene;
  auto& w = scene.createObject("W").addComponent<StepWatcher>();
  scene.frame(1.0f);
  scene.frame(0.02f);
  // Eight steps from the long frame and one from the short one. Had the remaining 0.84 s been
  // kept, the second frame would have run up to the cap as well, making 16.
  EXPECT_EQ(w.stepTimes.size(), 9u);
}

TEST(Loop, SixtyFramesASecondMakeFiftyStepsAndPauseMakesNone) {
  Scene scene;
  auto& w = scene.createObject("W").addComponent<StepWatcher>();
  scene.advance(60, test::kFrame);
  EXPECT_EQ(w.stepTimes.size(), 50u);
  EXPECT_NEAR(scene.time().time, 1.0, 1e-5);

  // At scale 0 the scaled clock stands still and gathers no time for steps, while the unscaled
  // clock gains 30 frames, or 0.5 s.
  scene.setTimeScale(0.0f);
  scene.advance(30, test::kFrame);
  EXPECT_EQ(w.stepTimes.size(), 50u);
  EXPECT_EQ(scene.time().deltaTime, 0.0f);
  EXPECT_NEAR(scene.time().time, 1.0, 1e-5);
  EXPECT_NEAR(scene.time().unscaledTime, 1.5, 1e-5);
}

TEST(Loop, ADelayedDestroyFallsDueAtTheEndOfItsFrame) {
  Journal j;
  Scene scene;
  Probe& p = test::addProbe(scene, j, "Shot");
  Ref<SceneObject> shot(p.object());
  scene.frame(test::kFrame);
  scene.destroy(p.object(), 0.5f);  // 30 frames
  scene.advance(29, test::kFrame);
  EXPECT_TRUE(shot);
  j.clear();
  scene.frame(test::kFrame);
  EXPECT_FALSE(shot);
  // The object still gets its whole last frame before it is disabled and destroyed. No physics
  // line appears: this is frame 31, at about 0.517 s, and the 25th step fell due at 0.50 s, in the
  // frame before.
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"Shot.frame", "Shot.after", "Shot.disable", "Shot.destroy"}));
}

// Asks for a scene load from its onFrame.
class Loader : public Component {
 public:
  std::string target;
  void onFrame() override {
    if (!target.empty()) scene().loadScene(target);
    // Cleared so that the load is asked for once and not again in each frame this object lives.
    target.clear();
  }
};

// A library of two scenes: "One" with a probe "A" and a loader; "Two" with probes B1 and B2.
// "Broken" builds an object, then fails.
std::unique_ptr<SceneLibrary> twoScenes(Journal& j) {
  // The builders and the probes keep j by reference or pointer, so the journal must outlive the
  // scene that owns the library. The tests declare it before the scene for this reason.
  auto lib = std::make_unique<SceneLibrary>();
  lib->addScene("One", [&j](Scene& s) {
    s.createObject("A").addComponent<Probe>().journal = &j;
    s.createObject("Switch").addComponent<Loader>();
  });
  // This builder expects "A" to exist, so "Two" can only be loaded while "One" is running.
  lib->addScene("Two", [&j](Scene& s) {
    EXPECT_NE(s.find("A"), nullptr) << "the running scene stays while the next one builds";
    SceneObject& b1 = s.createObject("B1");
    b1.addComponent<Probe>().journal = &j;
    EXPECT_EQ(s.find("B1"), nullptr) << "a scene being built is out of sight";
    s.createObject("B2", &b1).addComponent<Probe>().journal = &j;
  });
  // The object is made before the throw, so a test can tell that a half-built scene is dropped
  // with what it already held. The exception's text ends up in the logged error.
  lib->addScene("Broken", [&j](Scene& s) {
    s.createObject("Half").addComponent<Probe>().journal = &j;
    throw std::runtime_error("missing field 'speed'");
  });
  return lib;
}

TEST(Loop, ASceneLoadHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
  Journal j;
  Scene scene;
  scene.setLoader(twoScenes(j));
  ASSERT_TRUE(scene.loadSceneNow("One"));
  Probe& keeper = test::addProbe(scene, j, "Keeper");
  scene.dontDestroyOnLoad(keeper.object());
  scene.advance(2, test::kFrame);
  std::string loadedName;
  scene.onSceneLoaded = [&](const std::string& name) { loadedName = name; };

  scene.find("Switch")->getComponent<Loader>()->target = "Two";
  // Forgets the hooks of the setup, so the journal below holds just the frame that carries out the
  // load.
  j.clear();
  scene.frame(test::kFrame);

  EXPECT_EQ(scene.activeSceneName(), "Two");
  EXPECT_EQ(loadedName, "Two");
  EXPECT_EQ(scene.find("A"), nullptr);
  EXPECT_NE(scene.find("B1/B2"), nullptr);
  EXPECT_NE(scene.find("Keeper"), nullptr);
  // A ran its whole frame before the load; the new scene is created, then enabled; the
  // survivor is untouched.
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"A.physics", "Keeper.physics", "A.frame", "Keeper.frame",
                                      "A.after", "Keeper.after", "A.disable", "A.destroy",
                                      "B1.create", "B2.create", "B1.enable", "B2.enable"}));
  j.clear();
  scene.frame(test::kFrame);
  // The new scene's start hooks wait for the next frame and come first in it, ahead of the
  // survivor's hooks too.
  EXPECT_EQ(j.indexOf("B1.start"), 0);
  EXPECT_EQ(j.indexOf("B2.start"), 1);
}

TEST(Loop, AFailedLoadIsLoggedAndKeepsTheRunningScene) {
  test::expectError("Cannot load scene 'Broken': missing field 'speed'");
  test::expectError("Cannot load scene 'Missing': no scene named 'Missing'");

  Journal j;
  Scene scene;
  scene.setLoader(twoScenes(j));
  ASSERT_TRUE(scene.loadSceneNow("One"));
  scene.frame(test::kFrame);

  for (const char* name : {"Broken", "Missing"}) {
    SCOPED_TRACE(name);
    // Cleared for each name, so the counts below belong to this failed load alone.
    j.clear();
    scene.loadScene(name);
    scene.frame(test::kFrame);
    EXPECT_EQ(scene.activeSceneName(), "One");
    EXPECT_NE(scene.find("A"), nullptr);
    EXPECT_EQ(scene.find("Half"), nullptr);
    EXPECT_EQ(j.count("Half.create"), 0) << "no hook runs on a scene that failed to build";
    EXPECT_EQ(j.count("A.destroy"), 0);
  }
  // Just the latest failure is kept here, while the log holds both.
  EXPECT_EQ(scene.lastLoadError(), "no scene named 'Missing'");
  EXPECT_TRUE(test::loggedError(scene, "Cannot load scene 'Broken': missing field 'speed'"));
  EXPECT_TRUE(test::loggedError(scene, "Cannot load scene 'Missing': no scene named 'Missing'"));
  j.clear();
  scene.advance(2, test::kFrame);
  // Exactly one call per frame: the failed loads neither stopped the old scene nor doubled it.
  EXPECT_EQ(j.count("A.frame"), 2);
}

}  // namespace
