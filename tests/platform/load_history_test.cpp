// A scene steps the same from its load whatever was played before it: the physics steps fall on
// the same frames after the load, their clock counts from it, and Box2D starts from a world
// without history (its order of contacts, which decides the last bits of a pile's positions,
// follows the history of its proxy tree).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics_fixture.h"

using namespace phys;

namespace {

/// Notes every physics step: in which frame since its creation (its scene's load) it ran, and its
/// time since the frame time of the creation, in microseconds.
class StepClock : public engine::Component {
 public:
  std::vector<long long>* out = nullptr;
  void onCreate() override {
    created = scene().time().time;
    createdFrame = scene().time().frameCount;
  }
  void onPhysicsStep() override {
    if (!out) return;
    out->push_back(scene().time().frameCount - createdFrame);
    out->push_back(std::llround((scene().time().time - created) * 1e6));
  }

 private:
  double created = 0.0;
  std::int64_t createdFrame = 0;
};

struct LoadWorld {
  Scene scene;
  std::vector<long long> steps;

  LoadWorld() {
    auto library = std::make_unique<engine::SceneLibrary>();
    // A leaning pile of boxes: many touching pairs, solved in Box2D's order of contacts.
    library->addScene("Pile", [this](Scene& s) {
      addGround(s, "Ground", {0.0f, -0.5f}, {20.0f, 1.0f});
      for (int i = 0; i < 8; ++i)
        addBox(s, "Box" + std::to_string(i), {0.13f * static_cast<float>(i), 0.5f + 1.01f * i},
               {1.0f, 1.0f});
      s.createObject("Clock").addComponent<StepClock>().out = &steps;
    });
    // Another scene that fills the world (and its proxy tree) with bodies that come and go.
    library->addScene("Rain", [](Scene& s) {
      addGround(s, "Ground", {0.0f, -0.5f}, {30.0f, 1.0f});
      for (int i = 0; i < 30; ++i)
        addBox(s, "Drop" + std::to_string(i),
               {-10.0f + 0.7f * static_cast<float>(i), 2.0f + 0.9f * static_cast<float>(i % 5)},
               {0.5f, 0.5f});
    });
    scene.setLoader(std::move(library));
  }

  /// Where the pile's boxes stand after `frames` frames of the scene loaded last.
  std::vector<float> pile(int frames) {
    steps.clear();
    scene.advance(frames);
    std::vector<float> out;
    for (int i = 0; i < 8; ++i) {
      const auto p = scene.find("Box" + std::to_string(i))->position();
      out.insert(out.end(), {p.x, p.y, scene.find("Box" + std::to_string(i))->rotation()});
    }
    return out;
  }
};

TEST(LoadHistory, ASceneStepsTheSameFromItsLoadWhateverWasPlayedBefore) {
  LoadWorld fresh;
  ASSERT_TRUE(fresh.scene.loadSceneNow("Pile"));
  const std::vector<float> expected = fresh.pile(150);
  const std::vector<long long> expectedSteps = fresh.steps;
  ASSERT_EQ(expectedSteps.size(), 2 * 125u);  // 150 frames of 1/60 s in steps of 0.02 s

  struct Case {
    const char* before;
    int frames;  // played before the pile is loaded; not a multiple of 3, so the old scene
                 // leaves part of a step behind
  };
  for (Case c : {Case{"Rain", 47}, Case{"Pile", 31}, Case{"Rain", 200}}) {
    SCOPED_TRACE(std::string(c.before) + " for " + std::to_string(c.frames) + " frames");
    LoadWorld w;
    ASSERT_TRUE(w.scene.loadSceneNow(c.before));
    w.scene.advance(c.frames);
    w.scene.loadScene("Pile");  // carried out at the end of the next frame, as a game's load
    w.scene.frame(1.0f / 60.0f);
    EXPECT_EQ(w.pile(150), expected);
    EXPECT_EQ(w.steps, expectedSteps);
  }
}

}  // namespace
