// Loading scenes, templates, controllers and project settings from JSON: every value kind,
// the template override rules, references across children and templates, operation calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/AnimatorControllerFile.h"
#include "platform/data/OpCall.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/data_probes.h"

using namespace engine;

namespace {

// Relative path: the fixtures are found only when the test binary runs from the directory that
// holds tests/.
const std::string kFixtures = "tests/scenes/data_scenes";

// Uses EXPECT because an ASSERT macro can't be used in a function that returns a value. If the
// load fails, the test is marked failed but carries on with whatever s holds.
ProjectSettings fixtureSettings() {
  ProjectSettings s;
  std::string error;
  EXPECT_TRUE(loadProjectSettings(kFixtures + "/project.json", s, error)) << error;
  return s;
}

/// A scene runtime that loads from the fixture folder.
struct Loaded {
  // Built as a member initialiser, so the layers and physics settings are in place before the
  // constructor body installs a loader or any test loads a scene.
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(fixtureSettings());
  // Borrowed, not owned: the loader belongs to the scene after setLoader, and this pointer is good
  // only while the scene keeps it.
  SceneFile* files = nullptr;

  Loaded() {
    auto loader = std::make_unique<SceneFile>(std::vector<std::string>{kFixtures});
    // Take the raw pointer before the move; afterwards loader can no longer be relied on to give
    // it.
    files = loader.get();
    scene->setLoader(std::move(loader));
  }
  // Records a failed load with the scene's own message, but doesn't stop the test. Callers wrap it
  // in ASSERT_TRUE so that they never go on to look up objects of a scene that didn't load.
  bool load(const std::string& name) {
    bool ok = scene->loadSceneNow(name);
    EXPECT_TRUE(ok) << scene->lastLoadError();
    return ok;
  }
  // Registers the text under one fixed name and then takes the same load path as a scene read from
  // disk, so both kinds of test exercise the same code.
  bool loadText(const std::string& text) {
    files->setSceneText("Inline", text);
    return load("Inline");
  }
  /// A root by name, or a descendant: "Root/Child/Grandchild". Inactive objects too.
  SceneObject& object(const std::string& path) const {
    // Without a slash find gives npos and substr takes the whole path: "Watcher" stays "Watcher",
    // while "Watcher/Kid" gives "Watcher".
    std::string rootName = path.substr(0, path.find('/'));
    for (SceneObject* r : scene->roots()) {
      if (r->name() != rootName) continue;
      // Equal lengths mean the path had no slash and names the root itself. Otherwise the + 1
      // skips the slash, so "Watcher/Kid/Grandkid" asks the root for "Kid/Grandkid".
      SceneObject* o =
          rootName.size() == path.size() ? r : r->find(path.substr(rootName.size() + 1));
      // A root with the right name but without the descendant doesn't end the search; a later root
      // of the same name still gets its turn.
      if (o) return *o;
    }
    // Throwing lets the function return a reference that tests can use unchecked. GoogleTest
    // reports the exception as a failure of that one test and goes on to the next.
    throw std::runtime_error("no object " + path);
  }
  // The index starts at 0 and counts DataProbe components only: among ProbeCircle, DataProbe,
  // ProbeBox, DataProbe, index 1 is the fourth component. It must not be negative.
  DataProbe& probe(const std::string& path, int index = 0) const {
    auto probes = object(path).getComponents<DataProbe>();
    if (static_cast<int>(probes.size()) <= index) throw std::runtime_error("no probe on " + path);
    return *probes[index];
  }
};

}  // namespace

TEST(SceneFile, ReadsEveryValueKind) {
  Loaded l;
  ASSERT_TRUE(l.load("data_Kinds"));
  SceneObject& probeObject = l.object("Probe");
  EXPECT_EQ(probeObject.tag(), "Probe");
  EXPECT_EQ(probeObject.layer(), 9);
  // Exact comparison works because 1.5, -2 and 0.25 have exact binary forms. A value such as 0.1
  // has none, so speed below is compared with a tolerance.
  EXPECT_EQ(probeObject.localPosition(), Vec3(1.5f, -2.0f, 0.25f));
  EXPECT_FLOAT_EQ(probeObject.localRotation(), 30.0f);
  EXPECT_EQ(probeObject.localScale(), Vec3(-1.0f, 2.0f, 1.0f));

  DataProbe& p = l.probe("Probe");
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, -42);
  EXPECT_FLOAT_EQ(p.speed, 0.1f);
  EXPECT_EQ(p.label, "hello \"world\"");
  EXPECT_EQ(p.offset, Vec2(3.0f, 4.0f));
  EXPECT_EQ(p.point, Vec3(5.0f, 6.0f, 7.0f));
  // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping and would
  // split the macro's arguments at the commas inside them.
  EXPECT_EQ(p.tint, (Color{255, 128, 0, 64}));
  EXPECT_EQ(p.mood, probes::Mood::Angry);
  // One bit per layer number: layers 8, 9 and 3 give 256 + 512 + 8 = 776, whatever order the file
  // names them in.
  EXPECT_EQ(p.mask.bits, (1u << 8) | (1u << 9) | (1u << 3));
  EXPECT_EQ(p.spawn.name, "data_Lever");
  EXPECT_EQ(p.sprite.name, "hero_idle");
  EXPECT_EQ(p.clip.name, "jump");
  EXPECT_EQ(p.material.name, "rope");
  EXPECT_EQ(p.animator.name, "data_Walker");
  EXPECT_EQ(p.counts, (std::vector<int>{1, 2, 3}));
  // Fatal on purpose, since indexing a shorter vector on the next line would be undefined
  // behaviour.
  ASSERT_EQ(p.path.size(), 2u);
  EXPECT_EQ(p.path[1], Vec2(1.25f, -1.0f));
  EXPECT_EQ(p.moods, (std::vector<probes::Mood>{probes::Mood::Asleep, probes::Mood::Calm}));
  EXPECT_EQ(p.onClick, (OpCall{"DataProbe", "SetLabel", std::string("Scene_Menu")}));

  // References, set before onCreate ran.
  SceneObject& other = l.object("Other");
  EXPECT_FALSE(other.activeSelf());
  EXPECT_EQ(p.target.get(), &other);
  EXPECT_TRUE(p.createdWithTarget);
  // Other carries two probes and the reference must reach the second, so settling for the first
  // component of the type would fail here.
  EXPECT_EQ(p.peer.get(), other.getComponents<DataProbe>()[1]);
  EXPECT_EQ(p.peer->label, "second");
  EXPECT_EQ(p.shape.get(), other.getComponent<ProbeCircle>());
  EXPECT_EQ(p.box.get(), probeObject.getComponent<ProbeBox>());
  ASSERT_EQ(p.targets.size(), 3u);
  EXPECT_EQ(p.targets[0].get(), &other);
  // An empty entry keeps its slot instead of being dropped: the list still has three entries and
  // the last one stays at index 2.
  EXPECT_FALSE(p.targets[1]);
  EXPECT_EQ(p.targets[2].get(), &probeObject);

  // Fields left out keep the component's defaults; "enabled": false switches it off.
  EXPECT_FALSE(probeObject.getComponent<ProbeBox>()->enabled());
  // This is the probe at index 0 of Other, not the "second" one that peer refers to. The values
  // expected here are DataProbe's own defaults, so a change to those defaults has to be made here
  // too.
  DataProbe& plain = l.probe("Other");
  EXPECT_EQ(plain.count, 7);
  EXPECT_EQ(plain.label, "probe");
  EXPECT_EQ(plain.tint, (Color{255, 128, 0, 255}));
  EXPECT_FALSE(plain.target);

  // The controller the scene names was read into the shared library.
  auto walker = AnimatorLibrary::global().find("data_Walker");
  ASSERT_TRUE(walker);
  EXPECT_EQ(walker->states.size(), 3u);
}

TEST(SceneFile, ComponentOrderIsTheFileOrder) {
  Loaded l;
  // JSON keys within one object should be unique, so the "#first" suffix lets a type appear twice;
  // the type name is the part before the "#". Sorting the keys would put both probes first and
  // ProbeBox ahead of ProbeCircle, which the checks below would catch.
  ASSERT_TRUE(l.loadText(R"({"objects": [{"name": "A", "components": {
      "ProbeCircle": {}, "DataProbe#first": {"label": "one"}, "ProbeBox": {},
      "DataProbe": {"label": "two"}}}]})"));
  auto comps = l.object("A").components();
  ASSERT_EQ(comps.size(), 4u);
  EXPECT_EQ(comps[0]->typeName(), "ProbeCircle");
  EXPECT_EQ(comps[2]->typeName(), "ProbeBox");
  EXPECT_EQ(l.probe("A", 0).label, "one");
  EXPECT_EQ(l.probe("A", 1).label, "two");
}

TEST(SceneFile, InstanceOverridesFollowTheRules) {
  Loaded l;
  ASSERT_TRUE(l.load("data_Templates"));

  // Object properties: the name is replaced, the rest kept; transform parts one by one.
  SceneObject& one = l.object("Lever One");
  EXPECT_EQ(one.tag(), "Lever");
  EXPECT_EQ(one.layer(), 8);
  EXPECT_EQ(one.localPosition(), Vec3(10.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(one.localRotation(), 15.0f);

  // Components by type: fields merged, null removes, a new type is added after the others.
  DataProbe& p = *one.getComponent<DataProbe>();
  EXPECT_EQ(p.count, 5);
  EXPECT_EQ(p.label, "lever");
  EXPECT_EQ(one.getComponent<ProbeBox>(), nullptr);
  ASSERT_NE(one.getComponent<ProbeCircle>(), nullptr);
  EXPECT_FLOAT_EQ(one.getComponent<ProbeCircle>()->radius, 3.0f);
  EXPECT_EQ(one.components().back()->typeName(), "ProbeCircle");

  // Children by name path, and added children after the template's.
  ASSERT_EQ(one.childCount(), 2);
  EXPECT_EQ(one.child(0)->name(), "Handle");
  EXPECT_EQ(one.child(1)->name(), "Extra");
  // The path starts below the object find is called on, so the instance's own name isn't part of
  // it.
  SceneObject* knob = one.find("Handle/Knob");
  ASSERT_NE(knob, nullptr);
  EXPECT_FALSE(knob->activeSelf());
  EXPECT_EQ(knob->getComponent<DataProbe>()->label, "patched");
  // The override changed the label only. The reference written in the template survives the merge
  // and points at this instance's root, not at the other lever's.
  EXPECT_EQ(knob->getComponent<DataProbe>()->target.get(), &one);

  // Another instance of the same template is untouched by the first one's overrides.
  SceneObject& two = l.object("Lever");
  EXPECT_EQ(two.localPosition(), Vec3(1.0f, 2.0f, 0.0f));
  EXPECT_NE(two.getComponent<ProbeBox>(), nullptr);
  // Lever One has 5 here. If its overrides were written into a shared template instead of a
  // separate copy, this would read 5 as well.
  EXPECT_EQ(two.getComponent<DataProbe>()->count, 1);
  EXPECT_EQ(two.childCount(), 1);
  EXPECT_TRUE(two.find("Handle/Knob")->activeSelf());
  EXPECT_EQ(two.find("Handle/Knob")->getComponent<DataProbe>()->label, "knob");

  // A variant: a template whose root instances another one.
  SceneObject& door = l.object("Door");
  // The variant replaces the label, while the count of 1 and the Handle/Knob children come through
  // from the template it builds on.
  EXPECT_EQ(door.getComponent<DataProbe>()->label, "door");
  EXPECT_EQ(door.getComponent<DataProbe>()->count, 1);
  EXPECT_NE(door.find("Handle/Knob"), nullptr);
}

TEST(SceneFile, ReferencesResolveAcrossChildrenAndTemplates) {
  Loaded l;
  ASSERT_TRUE(l.load("data_Templates"));
  SceneObject& one = l.object("Lever One");
  SceneObject& two = l.object("Lever");
  SceneObject& watcher = l.object("Watcher");

  // Inside a template, ids name the objects of the same instance.
  for (SceneObject* lever : {&one, &two}) {
    DataProbe& p = *lever->getComponent<DataProbe>();
    EXPECT_EQ(p.target.get(), lever->find("Handle"));
    // Lever One lost its ProbeBox and gained a ProbeCircle, so the shape can only match if the
    // reference is resolved against the components left after the overrides are merged.
    EXPECT_EQ(p.shape.get(), lever->getComponent<ProbeShape>());
  }
  EXPECT_EQ(two.getComponent<DataProbe>()->peer.get(),
            two.find("Handle/Knob")->getComponent<DataProbe>());
  EXPECT_EQ(two.find("Handle/Knob")->getComponent<DataProbe>()->target.get(), &two);

  // From the scene: "<instance>.<id>", a component ref into an instance's child, an id given
  // by an override, nested instances, the base's ids through a variant.
  DataProbe& w = *watcher.getComponent<DataProbe>();
  EXPECT_EQ(w.target.get(), one.find("Handle"));
  EXPECT_EQ(w.peer.get(), one.find("Handle/Knob")->getComponent<DataProbe>());
  EXPECT_EQ(w.shape.get(), one.find("Handle")->getComponent<ProbeCircle>());
  ASSERT_EQ(w.targets.size(), 4u);
  EXPECT_EQ(w.targets[0].get(), &two);
  EXPECT_EQ(w.targets[1].get(), l.object("Panel").find("PanelLever/Handle/Knob"));
  EXPECT_EQ(w.targets[2].get(), l.object("Door").find("Handle/Knob"));
  EXPECT_EQ(w.targets[3].get(), &one);
  // A value written in the scene on an override resolves among the scene's ids.
  EXPECT_EQ(one.find("Handle/Knob")->getComponent<DataProbe>()->peer.get(), &w);
  // Extra exists only through the override, yet its target is an object that comes from the
  // template.
  EXPECT_EQ(one.find("Extra")->getComponent<DataProbe>()->target.get(), one.find("Handle/Knob"));

  // Parent, child and grandchild refer to each other.
  SceneObject* kid = watcher.find("Kid");
  SceneObject* grandkid = watcher.find("Kid/Grandkid");
  // The references run both ways: Kid points up to its parent and down to a component of its
  // child, which points back. No building order could satisfy them all at once, so they need
  // resolving after the objects exist.
  EXPECT_EQ(kid->getComponent<DataProbe>()->target.get(), &watcher);
  EXPECT_EQ(kid->getComponent<DataProbe>()->peer.get(), grandkid->getComponent<DataProbe>());
  EXPECT_EQ(grandkid->getComponent<DataProbe>()->target.get(), kid);
}

TEST(SceneFile, BaseTypeReferencesPickTheFirstOfTheirKind) {
  Loaded l;
  // A bare id takes the first component that fits the field's type. A has a circle and then a box,
  // so "a" gives the circle to a shape field but the box to a box field. "a/ProbeBox" picks by
  // exact type, and "a/ProbeShape" names the base type and gets the circle again.
  ASSERT_TRUE(l.loadText(R"({"objects": [
      {"id": "a", "name": "A", "components": {"ProbeCircle": {}, "ProbeBox": {}}},
      {"name": "B", "components": {
        "DataProbe": {"shape": "a"},
        "DataProbe#named": {"shape": "a/ProbeBox"},
        "DataProbe#base": {"shape": "a/ProbeShape"},
        "DataProbe#box": {"box": "a"}}}]})"));
  SceneObject& a = l.object("A");
  EXPECT_EQ(l.probe("B", 0).shape.get(), a.getComponent<ProbeCircle>());
  EXPECT_EQ(l.probe("B", 1).shape.get(), a.getComponent<ProbeBox>());
  EXPECT_EQ(l.probe("B", 2).shape.get(), a.getComponent<ProbeCircle>());
  EXPECT_EQ(l.probe("B", 3).box.get(), a.getComponent<ProbeBox>());
}

TEST(SceneFile, ReferencesReachRootsBuiltBeforeAndAfterTheirs) {
  // Each root is built before the next is read: a reference names objects and labelled
  // components of roots that are not built yet, and of roots built long before.
  Loaded l;
  ASSERT_TRUE(l.loadText(R"({"objects": [
      {"id": "a", "name": "A", "components": {"DataProbe": {"target": "c", "box": "c/ProbeBox#second"}}},
      {"name": "B", "components": {"DataProbe": {"target": "a", "peer": "a/DataProbe"}}},
      {"id": "c", "name": "C", "components": {"ProbeBox": {}, "ProbeBox#second": {},
        "DataProbe": {"target": "a"}}}]})"));
  SceneObject& a = l.object("A");
  SceneObject& c = l.object("C");
  EXPECT_EQ(l.probe("A").target.get(), &c);
  // C has two boxes, so the label after "#" decides between them; "second" is the one at index 1.
  EXPECT_EQ(l.probe("A").box.get(), c.getComponents<ProbeBox>()[1]);
  EXPECT_EQ(l.probe("B").target.get(), &a);
  EXPECT_EQ(l.probe("B").peer.get(), &l.probe("A"));
  EXPECT_EQ(l.probe("C").target.get(), &a);
}

TEST(SceneFile, TemplatesInstantiateAtRunTime) {
  Loaded l;
  ASSERT_TRUE(l.loadText(R"({"objects": [{"name": "Spawner"}]})"));
  // The scene has no lever of its own, so the template has to come through the loader at this
  // call. The position passed in is the one the object ends up with.
  SceneObject* made = l.scene->instantiate(TemplateRef{"data_Lever"}, Vec3(3, 4, 0), 0.0f);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Lever");
  EXPECT_EQ(made->position(), Vec3(3.0f, 4.0f, 0.0f));
  EXPECT_EQ(made->getComponent<DataProbe>()->target.get(), made->find("Handle"));
  // The object is complete on return: its references are resolved and creates has already reached
  // 1, with no further step of the scene.
  EXPECT_EQ(made->getComponent<DataProbe>()->creates, 1);
}

TEST(SceneFile, ListsWhatTheFoldersHold) {
  SceneFile files({kFixtures});
  // Compares the exact list in order, so a new scene in the fixture folder must be added here. The
  // template check below only looks for one name and tolerates new files.
  EXPECT_EQ(files.sceneNames(), (std::vector<std::string>{"data_Kinds", "data_Templates"}));
  auto templates = files.templateNames();
  EXPECT_NE(std::find(templates.begin(), templates.end(), "data_Lever"), templates.end());
  EXPECT_EQ(files.animatorNames(), (std::vector<std::string>{"data_Walker"}));
  // The project file is not a scene, and names that are not plain reach no file.
  EXPECT_EQ(files.sceneFile("project"), "");
  // Pasted onto the folder, this name would lead to a real file, so the empty result shows that
  // the name itself is refused.
  EXPECT_EQ(files.sceneFile("../data_scenes/data_Kinds"), "");
  EXPECT_EQ(files.templateFile("data_Lever"), kFixtures + "/templates/data_Lever.json");
}

TEST(SceneFile, EarlierFoldersWin) {
  SceneFile files({kFixtures});
  // A folder that doesn't exist may be listed first; the lookup falls through to the next one.
  files.addFolderFirst("tests/scenes/no_such_folder");
  EXPECT_EQ(files.sceneFile("data_Kinds"), kFixtures + "/data_Kinds.json");
  files.addFolderFirst(kFixtures + "/templates");
  // The file that templateFile finds in a subfolder counts as a scene file here, because the
  // subfolder itself is now listed.
  EXPECT_EQ(files.sceneFile("data_Lever"), kFixtures + "/templates/data_Lever.json");
}

// ---- operation calls ----

TEST(OpCall, ParsesTheCallSyntax) {
  struct Case {
    const char* text;
    OpCall expected;
  };
  // The way a number is written decides its type: 3 is an int, while -2.5 and 1e3 are floats even
  // though 1000 is whole. Either quote mark works, and a backslash escapes one. Empty text is
  // valid and gives a default OpCall.
  const Case cases[] = {
      {"MenuController.GoToScene('Scene_Menu')",
       {"MenuController", "GoToScene", std::string("Scene_Menu")}},
      {"A.B(\"x y\")", {"A", "B", std::string("x y")}},
      {"A.B('it\\'s')", {"A", "B", std::string("it's")}},
      {"A.B()", {"A", "B", {}}},
      {"  A.B( 3 )  ", {"A", "B", 3}},
      {"A.B(-2.5)", {"A", "B", -2.5f}},
      {"A.B(1e3)", {"A", "B", 1000.0f}},
      {"A.B(true)", {"A", "B", true}},
      {"A.B(false)", {"A", "B", false}},
      {"", {}},
  };
  for (const Case& c : cases) {
    OpCall call;
    std::string error;
    ASSERT_TRUE(parseOpCall(c.text, call, error)) << c.text << ": " << error;
    EXPECT_EQ(call, c.expected) << c.text;
    // The round trip compares values, not text: "  A.B( 3 )  " may come back spaced differently,
    // but must parse to the same call.
    OpCall again;
    ASSERT_TRUE(parseOpCall(formatOpCall(call), again, error)) << formatOpCall(call);
    EXPECT_EQ(again, call) << formatOpCall(call);
  }
}

TEST(OpCall, RejectsMalformedCalls) {
  // Each entry breaks one rule, such as an unclosed quote, a second argument, text after the
  // closing parenthesis or a type name starting with a digit. 99999999999 is well formed but
  // exceeds the largest 32-bit int, 2147483647, and must be refused, not wrapped.
  const char* bad[] = {"A",          "A.B",       "A.B(",       "A.(1)",
                       ".B()",       "A.B(1, 2)", "A.B('open)", "A.B(yes)",
                       "A.B(1.2.3)", "A.B() C",   "1A.B()",     "A.B(99999999999)"};
  for (const char* text : bad) {
    OpCall call;
    std::string error;
    EXPECT_FALSE(parseOpCall(text, call, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(OpCall, ResolvesAgainstTheDescribedOperations) {
  struct Case {
    const char* text;
    const char* error;  // empty: resolves
  };
  // Numbers convert one way only: SetSpeed accepts the integer 4, but SetCount refuses 1.5, and 0
  // doesn't stand for false.
  const Case cases[] = {
      {"DataProbe.Ping()", ""},
      {"DataProbe.SetCount(4)", ""},
      {"DataProbe.SetSpeed(4)", ""},
      {"DataProbe.SetFlag(true)", ""},
      {"DataProbe.SetLabel('x')", ""},
      {"Nobody.Ping()", "unknown component type \"Nobody\" in call"},
      {"DataProbe.Fly()", "component type DataProbe has no operation \"Fly\""},
      {"DataProbe.Ping(1)", "DataProbe.Ping takes no argument, found 1"},
      {"DataProbe.SetCount('x')", "DataProbe.SetCount takes an integer, found 'x'"},
      {"DataProbe.SetCount(1.5)", "DataProbe.SetCount takes an integer, found 1.5"},
      {"DataProbe.SetLabel()", "DataProbe.SetLabel takes a quoted string, found no argument"},
      {"DataProbe.SetFlag(0)", "DataProbe.SetFlag takes true or false, found 0"},
  };
  for (const Case& c : cases) {
    OpCall call;
    std::string error;
    // Parsing must succeed even for the calls that fail later: syntax is checked here, while
    // types, operations and arguments are checked against the registry without needing an object.
    ASSERT_TRUE(parseOpCall(c.text, call, error)) << c.text;
    const OpInfo* op = resolveOpCall(call, TypeRegistry::instance(), error);
    if (*c.error == '\0') {
      EXPECT_NE(op, nullptr) << c.text << ": " << error;
    } else {
      EXPECT_EQ(op, nullptr) << c.text;
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST(OpCall, InvokesTheFirstComponentOfItsType) {
  Scene scene;
  SceneObject& o = scene.createObject("Button");
  DataProbe& first = o.addComponent<DataProbe>();
  DataProbe& second = o.addComponent<DataProbe>();
  std::string error;
  OpCall call;
  ASSERT_TRUE(parseOpCall("DataProbe.SetSpeed(2)", call, error));
  ASSERT_TRUE(invokeOpCall(call, o, error)) << error;
  // The text holds the integer 2, and the operation receives it as the float 2.0.
  EXPECT_FLOAT_EQ(first.lastFloat, 2.0f);
  EXPECT_FLOAT_EQ(second.lastFloat, 0.0f);

  ASSERT_TRUE(parseOpCall("ProbeBox.Ping()", call, error));
  // Button has no ProbeBox, so the call fails at invocation although its text parses.
  EXPECT_FALSE(invokeOpCall(call, o, error));
  ASSERT_TRUE(parseOpCall("DataProbe.Ping()", call, error));
  SceneObject& empty = scene.createObject("Empty");
  EXPECT_FALSE(invokeOpCall(call, empty, error));
  // The string still held the previous failure, so this also checks that a new failure replaces
  // the old text.
  EXPECT_EQ(error, "object \"Empty\" has no DataProbe");
}

// ---- animation controllers ----

TEST(AnimatorControllerFile, ReadsParametersStatesAndTransitions) {
  AnimatorController c;
  std::string error;
  ASSERT_TRUE(loadAnimatorController(kFixtures + "/animators/data_Walker.json", "Walker", c, error))
      << error;
  // The name comes from the argument, not from the file name data_Walker.
  EXPECT_EQ(c.name, "Walker");
  ASSERT_EQ(c.parameters.size(), 4u);
  EXPECT_EQ(c.parameters[0].type, AnimatorParameterType::Float);
  EXPECT_FLOAT_EQ(c.parameters[0].defaultFloat, 0.5f);
  EXPECT_TRUE(c.parameters[1].defaultBool);
  EXPECT_EQ(c.parameters[2].defaultInt, 2);
  EXPECT_EQ(c.parameters[3].type, AnimatorParameterType::Trigger);
  ASSERT_EQ(c.states.size(), 3u);
  EXPECT_FLOAT_EQ(c.states[1].speed, 1.5f);
  ASSERT_EQ(c.states[1].events.size(), 1u);
  EXPECT_EQ(c.states[1].events[0].call, (OpCall{"DataProbe", "SetCount", 3}));
  EXPECT_FALSE(c.states[2].loop);
  EXPECT_EQ(c.defaultState, "Idle");
  ASSERT_EQ(c.transitions.size(), 3u);
  EXPECT_EQ(c.transitions[0].conditions[0].mode, AnimatorConditionMode::Greater);
  EXPECT_TRUE(c.transitions[1].fromAnyState);
  EXPECT_EQ(c.transitions[1].conditions[0].mode, AnimatorConditionMode::If);
  EXPECT_TRUE(c.transitions[2].hasExitTime);

  // Written back and read again, it is the same controller.
  AnimatorController again;
  // Nothing is read from disk here: the document is passed in, and "again.json" only labels error
  // messages.
  ASSERT_TRUE(
      readAnimatorController(animatorControllerJson(c), "again.json", "Walker", again, error))
      << error;
  EXPECT_EQ(animatorControllerJson(again), animatorControllerJson(c));
}

TEST(AnimatorControllerFile, RejectsBadControllers) {
  struct Case {
    const char* json;
    // Messages have the form "file: /path: problem". List positions in the path count from 0, so
    // /states/1/name is the name of the second state, and a duplicate is reported at the later
    // entry.
    const char* error;
  };
  // The R"j( delimiter is needed where the JSON contains Go()", because )" would end a plain raw
  // string. In the last case a condition without a mode is tested with If, which a Float parameter
  // doesn't allow. The unknown "q" after it goes unreported, as only the first problem is
  // returned.
  const Case cases[] = {
      {R"({"states": []})", "c.json: /states: expected at least one state"},
      {R"({"states": [{"name": "A", "length": "long"}]})",
       "c.json: /states/0/length: expected a number, found \"long\""},
      {R"({"states": [{"name": "A"}], "parameters": [{"name": "p", "type": "Colour"}]})",
       "c.json: /parameters/0/type: expected one of Bool, Float, Int, Trigger, found \"Colour\""},
      {R"j({"states": [{"name": "A", "events": [{"time": 0.5, "call": "Nobody.Go()"}]}]})j",
       "c.json: /states/0/events/0/call: unknown component type \"Nobody\" in call"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A"}]})",
       "c.json: /transitions/0: expected \"from\" and \"to\""},
      {R"({"states": [{"name": "A"}], "speed": 2})",
       "c.json: /speed: unknown key (expected parameters, states, defaultState, transitions)"},
      // The controller's own checks name the field at fault.
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
       "c.json: /transitions/0/to: transition \"A\" -> \"B\": no state \"B\""},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})",
       "c.json: /states/1/name: two states are named \"A\""},
      {R"({"states": [{"name": "A", "length": 0}]})",
       "c.json: /states/0/length: state \"A\": length must be above 0"},
      {R"({"states": [{"name": "A"}], "defaultState": "Z"})",
       "c.json: /defaultState: default state \"Z\" is not a state"},
      {R"({"states": [{"name": "A"}], "parameters": [{"name": "p"}, {"name": "p"}]})",
       "c.json: /parameters/1/name: two parameters are named \"p\""},
      {R"({"states": [{"name": "A"}], "parameters": [{"name": "p", "type": "Float"}],
           "transitions": [{"from": "A", "to": "A"},
                           {"from": "*", "to": "A", "conditions": [{"parameter": "p"},
                                                                   {"parameter": "q"}]}]})",
       "c.json: /transitions/1/conditions/0/mode: transition from any state -> \"A\": parameter "
       "\"p\" cannot be tested with If"},
  };
  for (const Case& c : cases) {
    AnimatorController out;
    std::string error;
    Json doc = Json::parse(c.json);
    EXPECT_FALSE(readAnimatorController(doc, "c.json", "C", out, error)) << c.json;
    EXPECT_EQ(error, c.error);
  }
}

// ---- project settings ----

TEST(ProjectSettingsFile, ReadsTheShippedProjectFile) {
  ProjectSettings s;
  std::string error;
  // Reads the real project file, not the fixture, so renumbering a layer named below breaks this
  // test.
  ASSERT_TRUE(loadProjectSettings("scenes/project.json", s, error)) << error;
  EXPECT_EQ(s.layer("Default"), 0);
  EXPECT_EQ(s.layer("Ground"), 8);
  EXPECT_EQ(s.layer("Player"), 9);
  // Layers 12 and 14 only need to have some name; renaming them is fine.
  EXPECT_EQ(s.layerNames[12].empty(), false);
  EXPECT_EQ(s.layerNames[14].empty(), false);
  EXPECT_FLOAT_EQ(s.fixedStep, 0.02f);
  EXPECT_EQ(s.gravity, Vec2(0.0f, -9.81f));
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // prefix test.
  EXPECT_EQ(s.storePageUrl.rfind("https://", 0), 0u);
}

TEST(ProjectSettingsFile, ReadsCollisionPairs) {
  ProjectSettings s = fixtureSettings();
  EXPECT_FALSE(s.layersCollide(9, 12));
  // Asked both ways round, because the answer must not depend on the order of the two layers.
  EXPECT_FALSE(s.layersCollide(12, 9));
  EXPECT_TRUE(s.layersCollide(9, 8));
  EXPECT_EQ(s.layer("Enemies"), 12);
  // An unknown layer name gives -1, which is not a valid layer number, so callers have to check
  // before using it.
  EXPECT_EQ(s.layer("Water"), -1);

  ProjectSettings again;
  std::string error;
  ASSERT_TRUE(readProjectSettings(projectSettingsJson(s), "again.json", again, error)) << error;
  EXPECT_EQ(again.layerNames, s.layerNames);
  EXPECT_EQ(again.collisionMatrix, s.collisionMatrix);
  EXPECT_EQ(again.storePageUrl, s.storePageUrl);
}

TEST(ProjectSettingsFile, RejectsBadSettingsAndKeepsTheOldOnes) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The "layers" key replaces the default names instead of adding to them: Ground exists in
  // default settings, yet is unknown once the file defines only A. In /ignoreCollisions/0/1 the 0
  // is the pair and the 1 its second name.
  const Case cases[] = {
      {R"({"layers": {"Deep": 16}})",
       "p.json: /layers/Deep: expected a layer number from 0 to 15, found 16"},
      {R"({"layers": {"A": 3, "B": 3}})", "p.json: /layers/B: layer 3 is already named \"A\""},
      {R"({"layers": {"A": 3}, "ignoreCollisions": [["A", "Ground"]]})",
       "p.json: /ignoreCollisions/0/1: expected a layer name (A), found \"Ground\""},
      {R"({"physics": {"fixedStep": 0}})",
       "p.json: /physics/fixedStep: expected a step from 0.001 to 0.5 seconds, found 0"},
      {R"({"physics": {"gravity": [0]}})", "p.json: /physics/gravity: expected [x, y], found [0]"},
      {R"({"storePageUrl": "file:///etc/passwd"})",
       "p.json: /storePageUrl: expected an http:// or https:// address, found "
       "\"file:///etc/passwd\""},
      {R"({"layer": {}})",
       "p.json: /layer: unknown key (expected layers, ignoreCollisions, physics, storePageUrl)"},
  };
  for (const Case& c : cases) {
    ProjectSettings s;
    // A marker value that none of the cases contains, so any write to s on the failure path shows
    // up below.
    s.storePageUrl = "https://kept.example";
    std::string error;
    EXPECT_FALSE(readProjectSettings(Json::parse(c.json), "p.json", s, error)) << c.json;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(s.storePageUrl, "https://kept.example");
    // Ground is layer 8 in default settings. The ignoreCollisions case fails only after its layers
    // were accepted, so a reader that stored values as it went would already have lost Ground. The
    // output may change only once the whole document has passed.
    EXPECT_EQ(s.layer("Ground"), 8);
  }
}
