// Broken scene data: every class of error gives one message naming the file, the JSON path and
// what was expected, and a scene that fails to load leaves the running scene as it was.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneFile.h"
#include "platform/data_probes.h"
#include "support/ErrorCheck.h"

using namespace engine;

namespace {

// Feeds scene texts with a fault in them to a real scene and loader, and compares the resulting
// messages word for word, so a changed wording or path fails here. The texts are held in memory
// under invented scene names, while templates and project settings come from the fixture folder.
// Loads run either at once, where the result is read straight from the scene, or through the frame
// loop, where the failure must leave the running scene going. Expected errors are announced before
// the load that raises them.
const std::string kFixtures = "tests/scenes/data_scenes";

// A scene with the fixture settings and a loader whose scene texts a test can set. Building a new
// one gives a test a fresh scene and a fresh loader.
struct Runtime {
  std::unique_ptr<Scene> scene;
  // Not owned: it points at the loader held by `scene`, and can be used as long as the scene keeps
  // that loader.
  SceneFile* files = nullptr;

  Runtime() {
    ProjectSettings settings;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns from the function it is in and cannot be used
    // in a constructor.
    EXPECT_TRUE(loadProjectSettings(kFixtures + "/project.json", settings, error)) << error;
    scene = std::make_unique<Scene>(settings);
    auto loader = std::make_unique<SceneFile>(std::vector<std::string>{kFixtures});
    // Taken before the move below, after which `loader` is empty.
    files = loader.get();
    scene->setLoader(std::move(loader));
  }

  /// The error of loading `text` as scene "Inline", or "" when it loads.
  std::string errorOf(const std::string& text) {
    // Each call replaces the text of the same scene, and the scene's name is what makes messages
    // begin with "Inline.json".
    files->setSceneText("Inline", text);
    // Success becomes an empty string, so one comparison covers both whether the load failed and
    // with which message.
    return scene->loadSceneNow("Inline") ? std::string() : scene->lastLoadError();
  }
};

// Puts `fields`, the text of a JSON object, into a scene as the fields of a DataProbe, so errors
// in it have paths below /objects/0/components/DataProbe. The ProbeCircle beside it gives the
// reference cases a component of the wrong type to name, and there is no ProbeBox for them to
// find. The wrapper's length matters too: it puts 85 characters before `fields`, so in {"speed":
// -1e400} the minus sign is at column 86 + 10 = 96, the column the overflow case expects.
std::string probeScene(const std::string& fields) {
  return R"({"objects": [{"id": "a", "name": "A", "components": {"ProbeCircle": {}, "DataProbe": )" +
         fields + "}}]}";
}

// Builds from the inside out: the innermost object is wrapped once per level, so nested(70) is a
// chain of 71 objects, counting the one in "objects".
std::string nested(int levels) {
  std::string s = R"({"name": "deep"})";
  for (int i = 0; i < levels; ++i) s = R"({"name": "n", "children": [)" + s + "]}";
  return R"({"objects": [)" + s + "]}";
}

// The first object gets no comma before it, so manyObjects(3) gives [{},{},{}]. With 20001
// objects, the first one over the limit of 20000 has index 20000, which is the path the error
// names.
std::string manyObjects(int n) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "{}";
  return s + "]}";
}

// Spells out the shortened path of the deep nesting case. The expected message keeps "/objects"
// and 36 times "/0", 8 + 72 = 80 characters, then "/..." for the part left out, then the last 60
// times "/0", 120 characters.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// longArray(3) gives [1,1,1]. The elements are valid integers, so with 10001 of them the length is
// the one thing wrong.
std::string longArray(int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "1";
  return s + "]";
}

// `what` labels the case in a failure, `text` is the whole scene file and `error` the whole
// message. An empty `error` would stand for a text that loads.
struct Case {
  const char* what;
  std::string text;
  std::string error;
};

}  // namespace

TEST(SceneErrors, EachErrorNamesFilePathAndExpectation) {
  // An error inside a template names the template's own file, by folder and name, and its path
  // starts at that file's root: /components/DataProbe/speed, with no /objects/0 of the scene that
  // uses it.
  const std::string levers = kFixtures + "/templates/";
  // Each text is meant to hold a single fault, so the message does not depend on which fault is
  // found first. A wrong element adds its index to the path, as in point/1, while a wrong size is
  // reported at the field. A slash inside a key is written ~1, as JSON Pointer does, so the
  // override key "Handle/Nope" becomes Handle~1Nope. The texts with calls use the delimiter j,
  // because a call ending in )" would close a plain raw string early.
  const Case cases[] = {
      // Wrong value types and ranges.
      {"number", probeScene(R"({"speed": "fast"})"),
       R"(Inline.json: /objects/0/components/DataProbe/speed: expected a number, found "fast")"},
      {"int from a float", probeScene(R"({"count": 2.5})"),
       "Inline.json: /objects/0/components/DataProbe/count: expected an integer, found 2.5"},
      {"int range", probeScene(R"({"count": 3000000000})"),
       "Inline.json: /objects/0/components/DataProbe/count: expected an integer that fits 32 bits, "
       "found 3000000000"},
      {"float range", probeScene(R"({"speed": 1e39})"),
       "Inline.json: /objects/0/components/DataProbe/speed: expected a number within float range, "
       "found 1e+39"},
      {"bool", probeScene(R"({"flag": 1})"),
       "Inline.json: /objects/0/components/DataProbe/flag: expected true or false, found 1"},
      {"string", probeScene(R"({"label": 3})"),
       "Inline.json: /objects/0/components/DataProbe/label: expected a string, found 3"},
      {"vector size", probeScene(R"({"offset": [1, 2, 3]})"),
       "Inline.json: /objects/0/components/DataProbe/offset: expected [x, y], found [1,2,3]"},
      {"vector element", probeScene(R"({"point": [1, "y", 3]})"),
       R"(Inline.json: /objects/0/components/DataProbe/point/1: expected a number, found "y")"},
      {"colour channel", probeScene(R"({"tint": [1, 2, 0]})"),
       "Inline.json: /objects/0/components/DataProbe/tint/1: expected a colour channel from 0 to "
       "1, "
       "found 2"},
      {"colour text", probeScene(R"({"tint": "#12345G"})"),
       "Inline.json: /objects/0/components/DataProbe/tint: expected a colour: \"#RRGGBB\", "
       "\"#RRGGBBAA\" or [r, g, b] / [r, g, b, a] with channels from 0 to 1, found \"#12345G\""},
      {"enum name", probeScene(R"({"mood": "Happy"})"),
       R"(Inline.json: /objects/0/components/DataProbe/mood: expected one of Calm, Angry, Asleep, found "Happy")"},
      {"layer mask name", probeScene(R"({"mask": ["Ground", "Water"]})"),
       "Inline.json: /objects/0/components/DataProbe/mask/1: expected a layer name (Default, "
       "Ground, Player, Enemies), found \"Water\""},
      {"layer number", probeScene(R"({"mask": [16]})"),
       "Inline.json: /objects/0/components/DataProbe/mask/0: expected a layer number from 0 to 15, "
       "found 16"},
      {"object layer", R"({"objects": [{"layer": "Sky"}]})",
       "Inline.json: /objects/0/layer: expected a layer name (Default, Ground, Player, Enemies), "
       "found \"Sky\""},
      {"array element", probeScene(R"({"moods": ["Calm", "Sad"]})"),
       R"(Inline.json: /objects/0/components/DataProbe/moods/1: expected one of Calm, Angry, Asleep, found "Sad")"},
      {"huge array", probeScene(R"({"counts": )" + longArray(10001) + "}"),
       "Inline.json: /objects/0/components/DataProbe/counts: expected at most 10000 elements, "
       "found 10001"},
      {"transform", R"({"objects": [{"transform": {"position": [1, 2]}}]})",
       "Inline.json: /objects/0/transform/position: expected [x, y, z], found [1,2]"},

      // Unknown names.
      {"component type", R"({"objects": [{"components": {"Rigidbody3D": {}}}]})",
       R"(Inline.json: /objects/0/components/Rigidbody3D: unknown component type "Rigidbody3D")"},
      {"abstract type", R"({"objects": [{"components": {"ProbeShape": {}}}]})",
       "Inline.json: /objects/0/components/ProbeShape: component type ProbeShape cannot be added"},
      {"field", R"({"objects": [{"components": {"ProbeCircle": {"diameter": 1}}}]})",
       "Inline.json: /objects/0/components/ProbeCircle/diameter: unknown field of ProbeCircle "
       "(its fields: radius)"},
      {"object property", R"({"objects": [{"colour": "red"}]})",
       "Inline.json: /objects/0/colour: unknown property (expected id, name, tag, layer, active, "
       "transform, components, children, template, overrides)"},
      {"top-level key", R"({"objects": [], "lights": []})",
       "Inline.json: /lights: unknown key (a scene file holds \"objects\")"},
      {"no objects", R"({})", R"(Inline.json: /: expected "objects", an array of objects)"},

      // References.
      {"object ref to nothing", probeScene(R"({"target": "ghost"})"),
       R"(Inline.json: /objects/0/components/DataProbe/target: no object with id "ghost")"},
      {"ref in array", probeScene(R"({"targets": ["a", "ghost"]})"),
       R"(Inline.json: /objects/0/components/DataProbe/targets/1: no object with id "ghost")"},
      {"component ref to a missing component", probeScene(R"({"peer": "a/DataProbe#2"})"),
       R"(Inline.json: /objects/0/components/DataProbe/peer: object "a" has no component DataProbe#2)"},
      {"component ref of another type", probeScene(R"({"box": "a/ProbeCircle"})"),
       R"(Inline.json: /objects/0/components/DataProbe/box: "a/ProbeCircle" is a ProbeCircle, expected a ProbeBox)"},
      {"component ref by id, none of the kind", probeScene(R"({"box": "a"})"),
       R"(Inline.json: /objects/0/components/DataProbe/box: object "a" has no ProbeBox)"},
      {"object ref written as a component ref", probeScene(R"({"target": "a/DataProbe"})"),
       R"(Inline.json: /objects/0/components/DataProbe/target: expected an object id, found "a/DataProbe" (a component reference))"},
      {"ref of the wrong JSON type", probeScene(R"({"target": 3})"),
       "Inline.json: /objects/0/components/DataProbe/target: expected an object id or null, found "
       "3"},
      {"template's ids are its own", R"({"objects": [{"id": "l", "template": "data_Lever"},
          {"components": {"DataProbe": {"target": "knob"}}}]})",
       R"(Inline.json: /objects/1/components/DataProbe/target: no object with id "knob")"},
      {"duplicate id", R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})",
       R"(Inline.json: /objects/1/children/0/id: duplicate id "a")"},
      {"scoped ids cannot be written",
       R"({"objects": [{"id": "l.knob"}, {"id": "l", "template": "data_Lever"}]})",
       R"(Inline.json: /objects/0/id: expected an id (letters, digits, '_' or '-'), found "l.knob")"},
      {"bad id", R"({"objects": [{"id": "a b"}]})",
       R"(Inline.json: /objects/0/id: expected an id (letters, digits, '_' or '-'), found "a b")"},

      // Templates.
      {"missing template", R"({"objects": [{"template": "data_Nope"}]})",
       R"(Inline.json: /objects/0/template: no template named "data_Nope")"},
      {"template name with a path", R"({"objects": [{"template": "../data_Kinds"}]})",
       "Inline.json: /objects/0/template: expected a template name (letters, digits, '_' or "
       "'-'), found \"../data_Kinds\""},
      {"template field", probeScene(R"({"spawn": "data_Nope"})"),
       R"(Inline.json: /objects/0/components/DataProbe/spawn: no template named "data_Nope")"},
      {"error inside a template", R"({"objects": [{"template": "data_BadField"}]})",
       levers +
           R"(data_BadField.json: /components/DataProbe/speed: expected a number, found "fast")"},
      {"template cycle", R"({"objects": [{"template": "data_CycleA"}]})",
       levers + "data_CycleB.json: /children/0/template: template cycle: data_CycleA -> "
                "data_CycleB -> data_CycleA"},
      {"template instancing itself", R"({"objects": [{"template": "data_Self"}]})",
       levers + "data_Self.json: /children/0/template: template cycle: data_Self -> data_Self"},
      {"override of no child",
       R"({"objects": [{"template": "data_Lever", "overrides": {"Handle/Nope": {}}}]})",
       R"(Inline.json: /objects/0/overrides/Handle~1Nope: no child "Handle/Nope" in the template)"},
      {"override on a plain object", R"({"objects": [{"overrides": {}}]})",
       "Inline.json: /objects/0/overrides: overrides apply to template instances only (objects "
       "with \"template\")"},
      {"override swapping a template", R"({"objects": [{"template": "data_Lever",
          "overrides": {"Handle": {"template": "data_Door"}}}]})",
       "Inline.json: /objects/0/overrides/Handle/template: an override cannot change an object's "
       "template"},
      {"removing a component there is none of", R"({"objects": [{"template": "data_Lever",
          "components": {"ProbeCircle": null}}]})",
       "Inline.json: /objects/0/components/ProbeCircle: no component ProbeCircle to remove"},
      {"override field error", R"({"objects": [{"template": "data_Lever",
          "overrides": {"Handle": {"components": {"ProbeCircle": {"radius": "big"}}}}}]})",
       R"(Inline.json: /objects/0/overrides/Handle/components/ProbeCircle/radius: expected a number, found "big")"},

      // Assets and calls.
      {"missing controller", probeScene(R"({"animator": "data_Nope"})"),
       R"(Inline.json: /objects/0/components/DataProbe/animator: no animation controller named "data_Nope")"},
      {"call of an unknown type", probeScene(R"j({"onClick": "Nobody.Go()"})j"),
       R"j(Inline.json: /objects/0/components/DataProbe/onClick: unknown component type "Nobody" in call)j"},
      {"call of an unknown operation", probeScene(R"j({"onClick": "DataProbe.Fly()"})j"),
       R"j(Inline.json: /objects/0/components/DataProbe/onClick: component type DataProbe has no operation "Fly")j"},
      {"call with a wrong argument", probeScene(R"j({"onClick": "DataProbe.SetFlag('yes')"})j"),
       R"j(Inline.json: /objects/0/components/DataProbe/onClick: DataProbe.SetFlag takes true or false, found 'yes')j"},
      {"malformed call", probeScene(R"j({"onClick": "DataProbe.SetCount(1, 2)"})j"),
       R"j(Inline.json: /objects/0/components/DataProbe/onClick: expected ')' after the argument (operations take at most one), found "DataProbe.SetCount(1, 2)")j"},

      // Malformed files and limits.
      {"malformed JSON", "{\n  \"objects\": [\n    {\"name\": }\n  ]\n}",
       "Inline.json: line 3, column 14: /objects/0/name: malformed JSON: expected a value, found "
       "'}'"},
      {"duplicate key", R"({"objects": [{"name": "a", "tag": "b", "name": "c"}]})",
       "Inline.json: /objects/0/name: duplicate key"},
      {"duplicate component",
       R"({"objects": [{}, {"components": {"DataProbe": {}, "DataProbe": {}}}]})",
       "Inline.json: /objects/1/components/DataProbe: duplicate key"},
      {"absurd JSON nesting",
       R"({"objects": )" + std::string(500, '[') + std::string(500, ']') + "}",
       "Inline.json: /objects" + repeat("/0", 36) + "/..." + repeat("/0", 60) +
           ": JSON nested deeper than 200 levels"},
      {"number overflow", probeScene(R"({"speed": -1e400})"),
       "Inline.json: line 1, column 96: /objects/0/components/DataProbe/speed: number '-1e400' is "
       "out of range"},
      {"deep objects", nested(70),
       "Inline.json: " +
           [] {
             // The object in "objects" is level 1 and each /children/0 adds one, so 64 steps lead
             // to level 65, the first over the limit. The load stops there, although nested(70)
             // goes on to level 71.
             std::string p = "/objects/0";
             for (int i = 0; i < 64; ++i) p += "/children/0";
             return p;
           }() +
           ": objects nested deeper than 64 levels (children and template instances)"},
      {"too many objects", manyObjects(20001),
       "Inline.json: /objects/20000: more than 20000 objects"},
  };
  // EXPECT in the loop lets the remaining cases run after a mismatch, and the label tells which
  // one it was.
  for (const Case& c : cases) {
    if (!c.error.empty()) test::expectError(c.error);
    // Built anew for each case, so neither a text nor an error from the case before can decide the
    // result.
    Runtime rt;
    EXPECT_EQ(rt.errorOf(c.text), c.error) << c.what;
  }
}

TEST(SceneErrors, SceneNamesMustBePlainAndExist) {
  // Parts of messages, not whole ones: this one covers every name in the list below, whichever
  // name the message quotes.
  test::expectError("is not a plain name (letters, digits");
  test::expectError(R"(no scene "Scene_Missing")");
  test::expectError(R"(no scene "project")");

  Runtime rt;
  // These contain slashes, dots or a space, or have no characters at all. Names of existing
  // fixtures are among them: data_Kinds is a scene there, but neither a path to it nor its name
  // with the extension is accepted.
  const char* unsafe[] = {"../data_scenes/data_Kinds",
                          "data_scenes/data_Kinds",
                          "..",
                          "",
                          "Scene 1",
                          "/etc/passwd",
                          "data_Kinds.json"};
  for (const char* name : unsafe) {
    EXPECT_FALSE(rt.scene->loadSceneNow(name)) << name;
    // The complaint is about the name itself and mentions no missing file, unlike the one for
    // Scene_Missing below.
    EXPECT_EQ(rt.scene->lastLoadError(),
              "scene name \"" + std::string(name) +
                  "\" is not a plain name (letters, digits, '_' or '-')");
  }
  // A well-formed name with no file behind it gets a different message, which tells the file
  // looked for and the folder searched.
  EXPECT_FALSE(rt.scene->loadSceneNow("Scene_Missing"));
  EXPECT_EQ(rt.scene->lastLoadError(),
            "no scene \"Scene_Missing\": no file Scene_Missing.json in " + kFixtures);
  // project.json does exist in the folder, since Runtime read its settings from it, but it must
  // not count as a scene.
  EXPECT_FALSE(rt.scene->loadSceneNow("project"));
}

TEST(SceneErrors, TemplatesFailTheSameWayAtRunTime) {
  test::expectError("Cannot instantiate template 'data_BadField'");
  test::expectError("Cannot instantiate template '../data_scenes/templates/data_Lever'");

  Runtime rt;
  // The loaded scene has one root object, the number that the last check of this test compares
  // with.
  ASSERT_EQ(rt.errorOf(R"({"objects": [{"name": "Spawner"}]})"), "");
  // At run time a template that cannot be built gives a null pointer and a logged error, so code
  // that spawns has to check the result. Here the template file is found but one of its fields has
  // the wrong type.
  EXPECT_EQ(rt.scene->instantiate(TemplateRef{"data_BadField"}, {}, 0.0f), nullptr);
  EXPECT_EQ(rt.scene->instantiate(TemplateRef{"../data_scenes/templates/data_Lever"}, {}, 0.0f),
            nullptr);
  // Still just the Spawner: neither attempt left a partly built object among the roots.
  EXPECT_EQ(rt.scene->roots().size(), 1u);
}

TEST(SceneErrors, AFailedLoadLeavesTheRunningSceneUntouched) {
  test::expectError(R"(Broken.json: /objects/1/components/DataProbe/target: no object with id "nobody")");

  Runtime rt;
  // The player's probe refers to its own object, which gives a reference to check again after the
  // failed load.
  rt.files->setSceneText("Good", R"({"objects": [
      {"id": "p", "name": "Player", "tag": "Player", "components": {"DataProbe": {"target": "p"}}}]})");
  // The broken scene's first objects are fine; its last reference names nothing.
  rt.files->setSceneText("Broken", R"({"objects": [
      {"id": "x", "name": "Intruder", "tag": "Player", "components": {"DataProbe": {}}},
      {"name": "Second", "components": {"DataProbe": {"target": "nobody"}}}]})");
  ASSERT_TRUE(rt.scene->loadSceneNow("Good")) << rt.scene->lastLoadError();
  rt.scene->advance(3);
  // Kept as a pointer so that the checks below can tell the same object from an equal one built
  // again.
  SceneObject* player = rt.scene->findWithTag("Player");
  ASSERT_NE(player, nullptr);
  DataProbe* probe = player->getComponent<DataProbe>();
  int framesBefore = probe->frames;
  // The counter is static and shared by every DataProbe in the process, so the check compares it
  // with this earlier value, not with a fixed number.
  int createsBefore = DataProbe::totalCreates;

  // This merely asks for the scene. The load is tried while the frames below run, so the failure
  // happens inside the loop and there is no return value to test.
  rt.scene->loadScene("Broken");
  rt.scene->advance(2);

  EXPECT_EQ(rt.scene->activeSceneName(), "Good");
  EXPECT_EQ(rt.scene->lastLoadError(),
            R"(Broken.json: /objects/1/components/DataProbe/target: no object with id "nobody")");
  bool logged = false;
  // The error is searched for inside each line, because the log may put words of its own around
  // it.
  for (const auto& line : rt.scene->log().lines())
    logged = logged || line.text.find(rt.scene->lastLoadError()) != std::string::npos;
  EXPECT_TRUE(logged);
  // Nothing of the broken scene exists or ran; the running scene goes on.
  EXPECT_EQ(rt.scene->findWithTag("Player"), player);
  EXPECT_EQ(rt.scene->find("Intruder"), nullptr);
  EXPECT_EQ(rt.scene->roots().size(), 1u);
  // The Intruder's probe is valid and comes before the bad reference. An unchanged count means its
  // creation hook did not run, so references are resolved before any object of the new scene is
  // started.
  EXPECT_EQ(DataProbe::totalCreates, createsBefore);
  // Both frames reached the old probe, the one in which the load failed included.
  EXPECT_EQ(probe->frames, framesBefore + 2);
  EXPECT_EQ(probe->target.get(), player);

  // A later good load still works.
  rt.scene->loadScene("Good");
  // One frame is enough, since a load asked for is carried out at the end of that frame.
  rt.scene->advance(1);
  EXPECT_EQ(rt.scene->activeSceneName(), "Good");
  // Loading the scene that is already active builds it again, so the tagged object is expected to
  // be a new one. The old `player` and `probe` belong to the scene that was replaced and must not
  // be read from here on.
  EXPECT_NE(rt.scene->findWithTag("Player"), player);
}
