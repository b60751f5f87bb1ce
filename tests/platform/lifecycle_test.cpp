// Component lifecycle through the real loop: creation hooks, enabling, the first start, destroy
// and handles, look-ups, and exceptions escaping hooks.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/TestScene.h"

using engine::Component;
using engine::Ref;
using engine::Scene;
using engine::SceneObject;
using test::Journal;
using test::Probe;

namespace {

TEST(Lifecycle, CreationHooksRunOnceThenStartBeforeTheFirstFrame) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  test::addProbe(scene, j, "A");
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.create", "A.enable"}));

  scene.advance(2, test::kFrame);  // the second frame holds the first physics step
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.create", "A.enable", "A.start", "A.frame",
                                               "A.after", "A.physics", "A.frame", "A.after"}));
}

TEST(Lifecycle, StartRunsBeforeTheFirstPhysicsStepToo) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  test::addProbe(scene, j, "A");
  j.clear();
  scene.frame(0.02f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.start", "A.physics", "A.frame", "A.after"}));
}

TEST(Lifecycle, BuildSetsFieldsBeforeCreateAndCreatesAllBeforeEnabling) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  scene.build([&] {
    for (const char* name : {"A", "B"}) {
      auto& p = scene.createObject(name).addComponent<Probe>();
      p.journal = &j;  // set after addComponent: must be seen by onCreate
    }
  });
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.create", "B.create", "A.enable", "B.enable"}));
}

TEST(Lifecycle, EnableAndDisableFollowEnabledAndActiveInHierarchy) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  SceneObject& parent = scene.createObject("Parent");
  Probe& child = test::addProbe(scene, j, "Child", &parent);
  j.clear();

  child.setEnabled(false);
  parent.setActive(false);
  child.setEnabled(true);  // object inactive: no onEnable yet
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Child.disable"}));
  EXPECT_FALSE(child.isActiveAndEnabled());

  parent.setActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Child.disable", "Child.enable"}));
  EXPECT_TRUE(child.object().activeInHierarchy());
}

// Switching a subtree on runs hooks, and a hook may switch another subtree on or off in turn:
// both end up as their parents say, whatever the nesting.
class SwitchesOnEnable : public Component {
 public:
  SceneObject* other = nullptr;
  bool to = true;
  void onEnable() override {
    if (other) other->setActive(to);
  }
};

TEST(Lifecycle, AHookThatSwitchesAnotherSubtreeLeavesBothRight) {
  for (bool to : {true, false}) {
    SCOPED_TRACE(to);
    Scene scene;
    SceneObject& first = scene.createObject("First");
    SceneObject& firstChild = scene.createObject("FirstChild", &first);
    scene.createObject("FirstGrandchild", &firstChild);
    SceneObject& second = scene.createObject("Second");
    SceneObject& secondChild = scene.createObject("SecondChild", &second);
    scene.createObject("SecondGrandchild", &secondChild);
    first.setActive(false);
    second.setActive(!to);
    auto& hook = firstChild.addComponent<SwitchesOnEnable>();
    hook.other = &second;
    hook.to = to;
    first.setActive(true);
    for (SceneObject* o : {&first, &firstChild, firstChild.child(0)})
      EXPECT_TRUE(o->activeInHierarchy()) << o->name();
    for (SceneObject* o : {&second, &secondChild, secondChild.child(0)})
      EXPECT_EQ(o->activeInHierarchy(), to) << o->name();
  }
}

TEST(Lifecycle, ADisabledComponentGetsNoFramesAndStartsOnlyOnceEnabled) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  Probe* p = nullptr;
  scene.build([&] {
    p = &scene.createObject("A").addComponent<Probe>();
    p->journal = &j;
    p->setEnabled(false);
  });
  scene.advance(3, test::kFrame);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A.create"}));

  p->setEnabled(true);
  scene.advance(1, test::kFrame);
  EXPECT_EQ(j.count("A.start"), 1);
  EXPECT_EQ(j.indexOf("A.start"), 2) << "start before this frame's physics step and frame";
  p->setEnabled(false);
  p->setEnabled(true);
  scene.advance(1, test::kFrame);
  EXPECT_EQ(j.count("A.start"), 1);
}

// Writes its start into the journal and activates the objects in `wake`.
class Waker : public Component {
 public:
  Journal* journal = nullptr;
  std::vector<SceneObject*> wake;
  void onStart() override {
    journal->add(object().name(), "start");
    for (SceneObject* o : wake) o->setActive(true);
  }
};

// Components wait for their start whatever their object's state, and start in creation order: a
// component on an object that was inactive when a start pass looked starts in its place once
// the object is active, even when that happens in the middle of a pass.
TEST(Lifecycle, StartsKeepCreationOrderWhenInactiveObjectsWakeUp) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  auto starts = [&j] {
    std::vector<std::string> out;
    for (const std::string& l : j.lines)
      if (l.ends_with(".start") || l.ends_with(".physics")) out.push_back(l);
    j.clear();
    return out;
  };
  auto sleeper = [&](const std::string& name) -> SceneObject& {
    SceneObject& o = test::addProbe(scene, j, name).object();
    o.setActive(false);
    return o;
  };
  SceneObject& a = sleeper("A");
  Waker* waker = nullptr;
  scene.build([&] {
    waker = &scene.createObject("B").addComponent<Waker>();
    waker->journal = &j;
  });
  waker->wake = {&sleeper("C"), &a};
  test::addProbe(scene, j, "D");
  j.clear();
  scene.frame(0.02f);  // one physics step: the step's start pass, then the frame's
  // C is woken ahead of the pass's place and starts in it; A, behind it, in the next pass.
  EXPECT_EQ(starts(), (std::vector<std::string>{"B.start", "C.start", "D.start", "C.physics",
                                                "D.physics", "A.start"}));

  SceneObject& e = sleeper("E");
  test::addProbe(scene, j, "F");
  scene.frame(0.0f);  // F starts; E was looked at and left
  EXPECT_EQ(starts(), (std::vector<std::string>{"F.start"}));
  test::addProbe(scene, j, "G");
  e.setActive(true);  // after G was created, yet E came first
  scene.frame(0.0f);
  EXPECT_EQ(starts(), (std::vector<std::string>{"E.start", "G.start"}));
}

// Adds a Probe to its own object during its first onFrame.
class Spawner : public Component {
 public:
  Journal* journal = nullptr;
  void onFrame() override {
    if (spawned) return;
    spawned = true;
    scene().build([&] {
      auto& p = object().addComponent<Probe>();
      p.journal = journal;
      p.label = "Late";
    });
  }
  bool spawned = false;
};

TEST(Lifecycle, AComponentAddedDuringAFrameJoinsFromTheNextFrame) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  scene.build([&] { scene.createObject("S").addComponent<Spawner>().journal = &j; });
  scene.frame(test::kFrame);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Late.create", "Late.enable"}))
      << "no after-frame call before the component has started";
  j.clear();
  scene.frame(test::kFrame);  // holds the first physics step
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"Late.start", "Late.physics", "Late.frame", "Late.after"}));
}

TEST(Lifecycle, DestroyEmptiesHandlesAtOnceAndRunsDisableAndDestroyOnce) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  SceneObject& root = scene.createObject("Root");
  Probe& child = test::addProbe(scene, j, "Child", &root);
  Ref<SceneObject> rootRef(root);
  Ref<Probe> childRef(child);
  j.clear();

  scene.destroy(root);
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Child.disable", "Child.destroy"}));
  EXPECT_EQ(scene.find("Root"), nullptr);

  scene.destroy(root);  // again, before the memory goes: nothing more happens
  scene.advance(2, test::kFrame);
  EXPECT_EQ(j.lines.size(), 2u);
  EXPECT_TRUE(scene.roots().empty());
}

// Destroys its own object from inside its onFrame, and another object named by a handle.
class SelfDestroyer : public Component {
 public:
  Ref<SceneObject> other;
  void onFrame() override {
    if (other) scene().destroy(*other);
    scene().destroy(object());
  }
};

TEST(Lifecycle, DestroyingFromInsideAHookIsSafe) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  Probe& victim = test::addProbe(scene, j, "Victim");
  scene.build([&] {
    scene.createObject("Killer").addComponent<SelfDestroyer>().other = Ref(victim.object());
  });
  scene.advance(3, test::kFrame);
  EXPECT_EQ(scene.find("Killer"), nullptr);
  EXPECT_EQ(scene.find("Victim"), nullptr);
  EXPECT_EQ(j.count("Victim.destroy"), 1);
  EXPECT_LE(j.count("Victim.frame"), 1);
}

// Destroys another object from inside its own onDestroy.
class DestroysOnDestroy : public Component {
 public:
  Ref<SceneObject> other;
  void onDestroy() override {
    if (other) scene().destroy(*other);
  }
};

TEST(Lifecycle, ADestroyFromInsideATeardownHookLeavesTheOuterTeardownWhole) {
  // The outer destroy is still walking its subtree when the hook destroys another one: both
  // subtrees get every hook once, the inner one inside the outer's destroy pass.
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  SceneObject& outer = scene.createObject("Outer");
  SceneObject& inner = scene.createObject("Inner");
  test::addProbe(scene, j, "O1", &outer);
  scene.createObject("Trigger", &outer).addComponent<DestroysOnDestroy>().other = Ref(inner);
  test::addProbe(scene, j, "O2", &outer);
  for (const char* name : {"I1", "I2", "I3", "I4"}) test::addProbe(scene, j, name, &inner);
  j.clear();

  scene.destroy(outer);
  EXPECT_EQ(j.lines,
            (std::vector<std::string>{"O1.disable", "O2.disable", "O1.destroy", "I1.disable",
                                      "I2.disable", "I3.disable", "I4.disable", "I1.destroy",
                                      "I2.destroy", "I3.destroy", "I4.destroy", "O2.destroy"}));
  scene.frame(test::kFrame);
  EXPECT_TRUE(scene.roots().empty());
}

TEST(Lifecycle, RemovingAComponentDestroysOnlyIt) {
  Journal j;  // outlives the scene, whose end runs onDestroy
  Scene scene;
  Probe& p = test::addProbe(scene, j, "A");
  Ref<Probe> ref(p);
  p.object().removeComponent(p);
  EXPECT_FALSE(ref);
  EXPECT_EQ(p.object().getComponent<Probe>(), nullptr);
  EXPECT_EQ(j.count("A.destroy"), 1);
  scene.advance(1, test::kFrame);
  EXPECT_NE(scene.find("A"), nullptr);
  EXPECT_TRUE(scene.find("A")->components().empty());
}

class Thrower : public Component {
 public:
  void onFrame() override { throw std::runtime_error("boom"); }
};
class Counter : public Component {
 public:
  int frames = 0;
  void onFrame() override { ++frames; }
};

TEST(Lifecycle, AnExceptionInAHookIsLoggedAndTheGameGoesOn) {
  test::expectError("Exception in Thrower on 'Bad': boom");

  Scene scene;
  scene.createObject("Bad").addComponent<Thrower>();
  auto& counter = scene.createObject("Good").addComponent<Counter>();
  scene.advance(2, test::kFrame);
  EXPECT_TRUE(test::loggedError(scene, "Exception in Thrower on 'Bad': boom"));
  EXPECT_EQ(counter.frames, 2);
}

class Marker : public Component {};

// Creates many objects from its first onFrame: enough to make every hook list grow mid-pass.
class Breeder : public Component {
 public:
  std::vector<Counter*> spawned;
  void onFrame() override {
    if (!spawned.empty()) return;
    for (int i = 0; i < 500; ++i)
      spawned.push_back(&scene().createObject("Spawn").addComponent<Counter>());
  }
};

TEST(Lifecycle, ManyObjectsCreatedDuringAPassJoinFromTheNextFrame) {
  Scene scene;
  auto& breeder = scene.createObject("Breeder").addComponent<Breeder>();
  scene.frame(test::kFrame);
  ASSERT_EQ(breeder.spawned.size(), 500u);
  EXPECT_EQ(breeder.spawned.front()->frames, 0);
  scene.advance(2, test::kFrame);
  for (Counter* c : breeder.spawned) ASSERT_EQ(c->frames, 2);
}

class Follower : public Component {
 public:
  int afterFrames = 0;
  void onAfterFrame() override { ++afterFrames; }
};

// The end of a frame drops only what died in it, from the lists it was on: a component removed
// alone, or with its object, leaves its hook and type lists; the others keep running.
TEST(Lifecycle, TheEndOfAFrameDropsTheDeadFromEveryListTheyWereOn) {
  Scene scene;
  SceneObject& a = scene.createObject("A");
  Counter& removed = a.addComponent<Counter>();
  Counter& kept = scene.createObject("B").addComponent<Counter>();
  SceneObject& c = scene.createObject("C");
  c.addComponent<Marker>();
  c.addComponent<Follower>();
  Marker& keptMarker = scene.createObject("D").addComponent<Marker>();
  Follower& keptFollower = scene.createObject("E").addComponent<Follower>();
  scene.advance(1, test::kFrame);

  a.removeComponent(removed);
  scene.advance(1, test::kFrame);
  EXPECT_EQ(scene.componentsOfType<Counter>(), std::vector<Counter*>{&kept});
  EXPECT_EQ(scene.componentsOfType<Marker>().size(), 2u);

  scene.destroy(c);
  scene.advance(1, test::kFrame);
  EXPECT_EQ(scene.componentsOfType<Marker>(), std::vector<Marker*>{&keptMarker});
  EXPECT_EQ(scene.componentsOfType<Follower>(), std::vector<Follower*>{&keptFollower});
  EXPECT_EQ(scene.roots().size(), 4u);  // A, B, D, E

  scene.destroy(a);  // an object whose components died before it
  scene.advance(2, test::kFrame);
  EXPECT_EQ(scene.roots().size(), 3u);
  EXPECT_EQ(kept.frames, 5);
  EXPECT_EQ(keptFollower.afterFrames, 5);
}

// Counts its frames and after-frames; it can leave the frame lists, at once or when destroyed.
class Quiet : public Component {
 public:
  int frames = 0;
  int afterFrames = 0;
  bool quietOnDestroy = false;
  void onFrame() override { ++frames; }
  void onAfterFrame() override { ++afterFrames; }
  void onDestroy() override {
    if (quietOnDestroy) setWantsFrames(false);
  }
};

// A scene switch kills most of each list at once. Whether a list is left with survivors (an
// object kept across loads, among the dead of its type and hooks) or none, the end of the frame
// keeps exactly the living: those that had left the frame lists before dying, or while dying,
// or died before their creation, do not count as listed dead.
TEST(Lifecycle, AfterASceneSwitchEveryListKeepsExactlyItsSurvivors) {
  Scene scene;
  auto library = std::make_unique<engine::SceneLibrary>();
  library->addScene("Empty", [](Scene&) {});
  scene.setLoader(std::move(library));
  Quiet& survivor = scene.createObject("Kept").addComponent<Quiet>();
  scene.dontDestroyOnLoad(survivor.object());
  for (int i = 0; i < 3; ++i) scene.createObject("Doomed").addComponent<Quiet>();
  scene.createObject("Silent").addComponent<Quiet>().setWantsFrames(false);
  scene.createObject("Fading").addComponent<Quiet>().quietOnDestroy = true;
  scene.build([&] {
    Quiet& unborn = scene.createObject("Unborn").addComponent<Quiet>();
    unborn.object().removeComponent(unborn);
  });
  for (int i = 0; i < 2; ++i) scene.createObject("Gone").addComponent<Marker>();
  Counter& lone = scene.createObject("Lone").addComponent<Counter>();
  scene.advance(1, test::kFrame);

  // One component removed alone in the frame of the switch: its type's list dies whole.
  lone.object().removeComponent(lone);
  ASSERT_TRUE(scene.loadSceneNow("Empty"));
  scene.advance(1, test::kFrame);
  EXPECT_EQ(scene.componentsOfType<Quiet>(), std::vector<Quiet*>{&survivor});
  EXPECT_TRUE(scene.componentsOfType<Marker>().empty());
  EXPECT_TRUE(scene.componentsOfType<Counter>().empty());

  Quiet& late = scene.createObject("Late").addComponent<Quiet>();
  scene.advance(2, test::kFrame);
  EXPECT_EQ(survivor.frames, 4);
  EXPECT_EQ(survivor.afterFrames, 4);
  EXPECT_EQ(late.frames, 2);
  EXPECT_EQ(scene.componentsOfType<Quiet>(), (std::vector<Quiet*>{&survivor, &late}));
}

TEST(Lifecycle, LookUpsFollowTheHierarchy) {
  Scene scene;
  SceneObject& root = scene.createObject("Root");
  SceneObject& a = scene.createObject("A", &root);
  SceneObject& a1 = scene.createObject("A1", &a);
  SceneObject& b = scene.createObject("B", &root);
  auto& ma1 = a1.addComponent<Marker>();
  auto& mb = b.addComponent<Marker>();
  auto& mroot = root.addComponent<Marker>();

  EXPECT_EQ(root.getComponentsInChildren<Marker>(), (std::vector<Marker*>{&mroot, &ma1, &mb}));
  EXPECT_EQ(a.getComponentInChildren<Marker>(), &ma1);
  EXPECT_EQ(a1.getComponentInParent<Marker>(), &ma1);
  EXPECT_EQ(a.getComponentInParent<Marker>(), &mroot);
  a.setActive(false);
  EXPECT_EQ(root.getComponentsInChildren<Marker>(), (std::vector<Marker*>{&mroot, &mb}));
  EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 3u);
  EXPECT_EQ(root.find("A/A1"), &a1);
  EXPECT_EQ(scene.find("Root/A/A1"), nullptr) << "inactive objects are not found";
  EXPECT_EQ(scene.find("Root/B"), &b);
}

}  // namespace
