// Creatures given data they cannot work with are refused at load with the JSON path of the field
// (what --validate prints); the run-time side (a marker gone) is in insect_test.cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "support/ErrorCheck.h"

namespace {

// Loads a small scene once per case, each time with a creature whose components lack or contradict
// something, and checks that the load fails with an error pointing at the faulty field. The scene
// text is built around the case's components and handed to the loader in memory, while the folder
// "scenes" stays available to it. Each case gets its own Scene, so the error read back belongs to
// that case alone.
TEST(CreatureBadInput, MissingMarkersClipsAndAnimationParametersAreRefusedAtLoad) {
  test::expectError("Cannot load scene 'Broken'");
  struct Case {
    const char* components;  // of the creature, object 1
    const char* path;        // expected in the error
  };
  // Marker "a" is at x 0 and "b" at x 4, so naming them the other way round puts the end left of
  // the start, which is refused at endPos. "c" is the creature itself.
  for (Case c : {
           Case{R"("InsectController": {"endPos": "b"})", "InsectController/startPos"},
           Case{R"("InsectController": {"startPos": "a"})", "InsectController/endPos"},
           Case{R"("InsectController": {"startPos": "b", "endPos": "a"})",
                "InsectController/endPos"},
           Case{R"("InsectController": {"startPos": "a", "endPos": "b"},
                   "InsectSound": {"insectController": "c", "insectSound": ["x"]})",
                "InsectSound/insectSound"},
           Case{R"("InsectController": {"startPos": "a", "endPos": "b"},
                   "InsectSound": {"insectSound": ["x", "y"]})",
                "InsectSound/insectController"},
           Case{R"("FrogController": {}, "FrogSound": {"frogMovement": "c", "frogSound": []})",
                "FrogSound/frogSound"},
           Case{R"("FrogController": {"jumpNum": -1})", "FrogController/jumpNum"},
           // An animation whose controller lacks what the creature drives.
           Case{R"("Animator": {"controller": "Plant"},
                   "InsectController": {"startPos": "a", "endPos": "b", "anim": "c"})",
                "InsectController/anim"},
           Case{R"("Animator": {"controller": "Insect"}, "FrogController": {"anim": "c"})",
                "FrogController/anim"},
       }) {
    SCOPED_TRACE(c.components);
    engine::Scene scene;
    auto loader = std::make_unique<engine::SceneFile>(std::vector<std::string>{"scenes"});
    // The creature must stay second in the list, because the path checked below starts with
    // /objects/1.
    loader->setSceneText("Broken", std::string(R"({"objects": [
        {"id": "a", "name": "A", "transform": {"position": [0, 0, 0]}},
        {"id": "c", "name": "Creature", "components": {)") +
                                       c.components + R"(}},
        {"id": "b", "name": "B", "transform": {"position": [4, 0, 0]}}]})");
    // The scene text has to be set before this move, which leaves loader empty.
    scene.setLoader(std::move(loader));
    EXPECT_FALSE(scene.loadSceneNow("Broken"));
    const std::string& error = scene.lastLoadError();
    EXPECT_NE(error.find("/objects/1/components/" + std::string(c.path)), std::string::npos)
        << error;
    // A wrong controller and a missing reference could both be reported at anim; the wording tells
    // them apart.
    if (std::string(c.path).ends_with("/anim")) {
      EXPECT_NE(error.find("has no parameter"), std::string::npos) << error;
    }
  }
}

}  // namespace
