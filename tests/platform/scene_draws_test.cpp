// The random draws of a run through real scene loads: gameplay draws start again at every load
// from the run's seed, the scene and its load count, so a scene plays the same from its load
// whatever came before; visual draws (particles) come from a generator of their own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"
#include "support/ErrorCheck.h"
#include "support/Harness.h"

using engine::ParticleEffect;
using engine::Scene;
using engine::SceneLibrary;

namespace {

/// Draws the way a creature does: a start delay when created, then one wait a frame. Every draw
/// goes into `out`, headed by the scene it was drawn in.
class Dice : public engine::Component {
 public:
  std::vector<std::string>* out = nullptr;
  void onCreate() override { note("create", scene().random().range(0.0f, 3.0f)); }
  void onFrame() override { note("frame", scene().random().range(1.5f, 2.5f)); }

 private:
  void note(const char* hook, float v) {
    if (out) out->push_back(scene().activeSceneName() + "." + hook + " " + std::to_string(v));
  }
};

/// Three scenes, each with a die: "Forest" and "Cave" alike, "Sparks" with a particle effect
/// beside its die (its emission rate set by `sparkRate`), and a scene that fails to build.
struct DrawWorld {
  std::vector<std::string> draws;
  float sparkRate = 0.0f;
  ParticleEffect* sparks = nullptr;
  Scene scene;

  explicit DrawWorld(std::uint64_t seed) {
    auto lib = std::make_unique<SceneLibrary>();
    for (const char* name : {"Forest", "Cave"})
      lib->addScene(name,
                    [this](Scene& s) { s.createObject("Die").addComponent<Dice>().out = &draws; });
    lib->addScene("Sparks", [this](Scene& s) {
      auto& effect = s.createObject("Sparks").addComponent<ParticleEffect>();
      effect.emissionRate = sparkRate;
      effect.lifetime = 0.5f;
      sparks = &effect;
      s.createObject("Die").addComponent<Dice>().out = &draws;
    });
    lib->addScene("Broken", [](Scene&) { throw std::runtime_error("no ground"); });
    scene.setLoader(std::move(lib));
    scene.setRunSeed(seed);
  }

  /// Loads `name` through the loop (asked for in one frame, carried out at its end), plays
  /// `frames` frames in it and returns what its die drew since the load.
  std::vector<std::string> play(const char* name, int frames = 10) {
    scene.loadScene(name);
    scene.frame(1.0f / 60.0f);
    draws.clear();
    scene.advance(frames);
    std::vector<std::string> out;
    out.swap(draws);
    return out;
  }
  /// The same for the scene's first draws, those of its creation (a load at once).
  std::vector<std::string> load(const char* name, int frames = 10) {
    draws.clear();
    EXPECT_TRUE(scene.loadSceneNow(name));
    scene.advance(frames);
    std::vector<std::string> out;
    out.swap(draws);
    return out;
  }
};

TEST(SceneDraws, AScenePlaysTheSameFromItsLoadWhateverCameBefore) {
  DrawWorld alone(7);
  const auto first = alone.load("Forest");
  ASSERT_EQ(first.size(), 11u);  // the start delay and one wait a frame

  // Another scene played before for a while, drawing all the time: the forest draws the same.
  DrawWorld after(7);
  after.load("Cave", 45);
  EXPECT_EQ(after.load("Forest"), first);
  // Entered from a load asked for inside the loop, the frames after its load are the same too.
  DrawWorld viaLoop(7);
  viaLoop.load("Cave", 3);
  std::vector<std::string> firstFrames(first.begin() + 1, first.end());
  EXPECT_EQ(viaLoop.play("Forest"), firstFrames);
}

TEST(SceneDraws, EveryLoadOfAScenePlaysItsOwnDrawsCountedPerScene) {
  DrawWorld w(7);
  const auto load1 = w.load("Forest");
  const auto load2 = w.load("Forest");  // a reload after a death
  const auto load3 = w.load("Forest");
  EXPECT_NE(load1, load2);
  EXPECT_NE(load2, load3);
  EXPECT_EQ(w.scene.loadCount("Forest"), 3u);

  // The count is the scene's own: other scenes between its loads do not move it.
  DrawWorld mixed(7);
  mixed.load("Forest");
  mixed.load("Cave");
  mixed.load("Cave");
  EXPECT_EQ(mixed.load("Forest"), load2);
  EXPECT_EQ(mixed.scene.loadCount("Cave"), 2u);

  // A new run's seed starts every count over.
  mixed.scene.setRunSeed(7);
  EXPECT_EQ(mixed.scene.loadCount("Forest"), 0u);
  EXPECT_EQ(mixed.load("Forest"), load1);
}

TEST(SceneDraws, TheSeedTheSceneAndTheCountEachChangeTheDraws) {
  auto create = [](std::uint64_t seed, const char* scene, int loads) {
    DrawWorld w(seed);
    std::vector<std::string> out;
    for (int i = 0; i < loads; ++i) out = w.load(scene, 0);
    return out.at(0).substr(out.at(0).find(' '));  // the value alone, not the scene's name
  };
  const std::string base = create(7, "Forest", 1);
  EXPECT_NE(create(8, "Forest", 1), base);
  EXPECT_NE(create(7, "Cave", 1), base);
  EXPECT_NE(create(7, "Forest", 2), base);
  EXPECT_EQ(create(7, "Forest", 1), base);
  // Every byte of the count is mixed in, and a name never runs into the count.
  EXPECT_NE(engine::Random::sceneSeed(1, "Scene_1", 1),
            engine::Random::sceneSeed(1, "Scene_1", 257));
  EXPECT_NE(engine::Random::sceneSeed(1, "Scene_1", 2),
            engine::Random::sceneSeed(1, "Scene_12", 1));
}

TEST(SceneDraws, AFailedLoadNeitherCountsNorReseeds) {
  test::expectError("Cannot load scene 'Broken': no ground");
  DrawWorld w(7), ref(7);
  w.load("Cave", 0);
  ref.load("Cave", 0);
  // Asked for at once and through the loop: both fail, and the running scene goes on drawing
  // where it was, exactly as if nothing had been asked.
  EXPECT_FALSE(w.scene.loadSceneNow("Broken"));
  w.scene.loadScene("Broken");
  w.scene.advance(5);
  ref.scene.advance(5);
  EXPECT_EQ(w.draws, ref.draws);
  EXPECT_EQ(w.draws.size(), 5u);
  EXPECT_EQ(w.scene.loadCount("Broken"), 0u);
  EXPECT_EQ(w.scene.loadCount("Cave"), 1u);
}

TEST(SceneDraws, ParticlesDrawApartFromGameplay) {
  // The same scene with no particles and with hundreds a second: the die draws the same, while
  // the effect really emits (and so really draws).
  DrawWorld quiet(7);
  const auto still = quiet.load("Sparks", 30);
  DrawWorld busy(7);
  busy.sparkRate = 600.0f;
  EXPECT_EQ(busy.load("Sparks", 30), still);
  ASSERT_NE(busy.sparks, nullptr);
  EXPECT_GT(busy.sparks->particles().size(), 100u);

  // The particles' own draws start again at the load too: the same load gives the same sparks
  // whatever the run drew before it.
  DrawWorld later(7);
  later.sparkRate = 600.0f;
  later.load("Cave", 20);
  later.load("Sparks", 30);
  ASSERT_EQ(later.sparks->particles().size(), busy.sparks->particles().size());
  for (std::size_t i = 0; i < later.sparks->particles().size(); ++i)
    ASSERT_EQ(later.sparks->particles()[i].velocity, busy.sparks->particles()[i].velocity) << i;
}

}  // namespace
