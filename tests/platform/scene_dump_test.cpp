// A loaded scene written back as JSON: loading the dump gives the same scene again, for the
// small fixtures and for every scene shipped in scenes/.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/data_probes.h"

using namespace engine;

namespace {

// Tests the writer from two sides. Round trips dump a scene, load that text as a scene, dump it
// again and compare the two texts, so a scene that changes on the way shows up as a difference. A
// value missing from both dumps would still compare equal, which is why other tests read single
// values out of the JSON and follow references in a scene loaded from it. The last test does the
// same for single floats.
ProjectSettings settingsOf(const std::string& folder) {
  ProjectSettings s;
  std::string error;
  EXPECT_TRUE(loadProjectSettings(folder + "/project.json", s, error)) << error;
  return s;
}

/// Dumps scene `name` of `folder`, loads the dump as a scene and dumps that again.
void expectRoundTrip(const std::string& folder, const std::string& name) {
  // Each assertion below sits in a shared helper, so the trace is what tells which scene a failure
  // belongs to. A failed ASSERT returns from this helper alone, and the caller's loop goes on to
  // the next scene.
  SCOPED_TRACE(folder + "/" + name);
  ProjectSettings settings = settingsOf(folder);
  SceneFile files({folder});
  Json first;
  std::string error;
  ASSERT_TRUE(dumpSceneData(files, name, settings, first, error)) << error;

  // The dump is registered as text under a new name, so it can be loaded without writing a file,
  // with the same folder and settings as the original.
  files.setSceneText("Dumped", dumpText(first));
  Json second;
  ASSERT_TRUE(dumpSceneData(files, "Dumped", settings, second, error)) << error;
  EXPECT_EQ(dumpText(second), dumpText(first));
}

// Looks through the given array alone, not through children, and returns the first match. The
// reference points into the array, so the document must outlive it. A missing name throws, which
// ends the test at that point.
const Json& objectNamed(const Json& objects, const std::string& name) {
  for (const Json& o : objects)
    if (o["name"] == name) return o;
  throw std::runtime_error("no dumped object " + name);
}

}  // namespace

TEST(SceneDump, FixturesRoundTrip) {
  expectRoundTrip("tests/scenes/data_scenes", "data_Kinds");
  expectRoundTrip("tests/scenes/data_scenes", "data_Templates");
}

TEST(SceneDump, EveryShippedSceneRoundTrips) {
  SceneFile files({"scenes"});
  auto names = files.sceneNames();
  // With an empty list the loop below would check nothing and the test would pass.
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) expectRoundTrip("scenes", name);
}

TEST(SceneDump, WritesEverythingExpanded) {
  const std::string folder = "tests/scenes/data_scenes";
  SceneFile files({folder});
  Json doc;
  std::string error;
  ASSERT_TRUE(dumpSceneData(files, "data_Templates", settingsOf(folder), doc, error)) << error;
  const Json& objects = doc["objects"];
  ASSERT_EQ(objects.size(), 5u);

  // No templates are left; the template's children and components are written out.
  const Json& one = objectNamed(objects, "Lever One");
  EXPECT_FALSE(one.contains("template"));
  EXPECT_FALSE(one.contains("overrides"));
  EXPECT_EQ(one["tag"], "Lever");
  EXPECT_EQ(one["layer"], "Ground");
  EXPECT_EQ(one["transform"]["position"], Json::parse("[10.0, 0.0, 0.0]"));
  EXPECT_EQ(one["transform"]["rotation"], 15.0);
  ASSERT_EQ(one["children"].size(), 2u);
  // Children are nested arrays, so this is the first child of the lever's first child.
  const Json& knob = one["children"][0]["children"][0];
  EXPECT_EQ(knob["name"], "Knob");
  EXPECT_EQ(knob["active"], false);

  // Every described field, defaults included.
  const Json& probe = one["components"]["DataProbe"];
  EXPECT_EQ(probe["count"], 5);
  EXPECT_EQ(probe["label"], "lever");
  EXPECT_EQ(probe["speed"], 1.5);
  EXPECT_EQ(probe["mask"], Json::parse(R"(["Ground"])"));
  EXPECT_EQ(probe["tint"], "#0A141E");
  // A call that was not set is written as null, not left out, which the field count below relies
  // on.
  EXPECT_EQ(probe["onClick"], nullptr);
  // Comparing the counts catches a described field that was left out as well as an extra key. An
  // enabled component adds no "enabled" key, so the numbers match.
  EXPECT_EQ(probe.size(), DataProbe().type().fields.size());

  // References point at the written ids.
  const Json& watcher = objectNamed(objects, "Watcher");
  EXPECT_EQ(watcher["components"]["DataProbe"]["target"], one["children"][0]["id"]);
  EXPECT_EQ(watcher["components"]["DataProbe"]["peer"],
            knob["id"].get<std::string>() + "/DataProbe");
}

TEST(SceneDump, NamesSecondComponentsAndDisabledOnes) {
  Scene scene;
  SceneObject& a = scene.createObject("A");
  DataProbe& first = a.addComponent<DataProbe>();
  DataProbe& second = a.addComponent<DataProbe>();
  ProbeBox& box = a.addComponent<ProbeBox>();
  box.setEnabled(false);
  first.peer.reset(&second);
  first.box.reset(&box);
  first.onClick = OpCall{"DataProbe", "SetSpeed", 2.0f};
  first.counts = {4, 5};
  // Bits 9 and 5 give 512 + 32 = 544. The dump lists them from the lowest bit up, so 5 comes
  // before "Player", the name of layer 9.
  first.mask = LayerMask{(1u << 9) | (1u << 5)};
  SceneObject& child = scene.createObject("Child", &a);
  second.target.reset(&child);

  Json doc = dumpScene(scene);
  const Json& o = doc["objects"][0];
  const Json& comps = o["components"];
  // Two components of one type would need the same JSON key, so the second gets "#2", and
  // references to it carry the same suffix.
  ASSERT_TRUE(comps.contains("DataProbe#2"));
  EXPECT_EQ(comps["DataProbe"]["peer"], o["id"].get<std::string>() + "/DataProbe#2");
  EXPECT_EQ(comps["DataProbe"]["box"], o["id"].get<std::string>() + "/ProbeBox");
  EXPECT_EQ(comps["DataProbe"]["onClick"], "DataProbe.SetSpeed(2.0)");
  EXPECT_EQ(comps["DataProbe"]["counts"], Json::parse("[4, 5]"));
  // An unnamed layer is written by number.
  EXPECT_EQ(comps["DataProbe"]["mask"], Json::parse(R"([5, "Player"])"));
  EXPECT_EQ(comps["DataProbe#2"]["target"], o["children"][0]["id"]);
  EXPECT_EQ(comps["ProbeBox"]["enabled"], false);
  // "enabled" is written for the disabled box but not for a component left enabled.
  EXPECT_FALSE(comps["DataProbe"].contains("enabled"));

  // Loaded again, the copy is wired the same way.
  SceneFile files({"tests/scenes/data_scenes"});
  files.setSceneText("Copy", dumpText(doc));
  Scene copy;
  // The loader is a copy of `files`, so the text has to be set before this line for the copy to
  // have it.
  copy.setLoader(std::make_unique<SceneFile>(files));
  ASSERT_TRUE(copy.loadSceneNow("Copy")) << copy.lastLoadError();
  SceneObject* ca = copy.roots()[0];
  auto probes = ca->getComponents<DataProbe>();
  ASSERT_EQ(probes.size(), 2u);
  // Compared with the probes of the loaded scene, not with `second`: a reference has to lead to
  // the new object.
  EXPECT_EQ(probes[0]->peer.get(), probes[1]);
  EXPECT_EQ(probes[1]->target.get(), ca->child(0));
  EXPECT_EQ(probes[0]->box.get(), ca->getComponent<ProbeBox>());
  EXPECT_FALSE(ca->getComponent<ProbeBox>()->enabled());
  EXPECT_EQ(probes[0]->onClick, first.onClick);
  EXPECT_EQ(probes[0]->mask, first.mask);
}

TEST(SceneDump, FloatsAreWrittenShortAndExact) {
  for (float v : {0.1f, -9.81f, 1e-7f, 3.0f, 123456.789f, 1e30f}) {
    Json j = floatJson(v);
    // Compared with no tolerance: the text must read back as the very same float.
    EXPECT_EQ(readFloat(Json::parse(j.dump()), "/"), v) << j.dump();
  }
  // Widened to double, 0.1f would print as 0.10000000149011612; the shortest text that still reads
  // back as the same float is expected instead.
  EXPECT_EQ(floatJson(0.1f).dump(), "0.1");
  // JSON has no number for infinity, so it travels as a string.
  EXPECT_EQ(floatJson(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(readFloat(Json("-Infinity"), "/"), -std::numeric_limits<float>::infinity());
}
