#pragma once

// The game-flow test scenes of tests/scenes/flow on the test harness. "Scene_3" is the road scene:
// the character starts at x = -4 on the ground; goal triggers 0, 1 and 2 stand at x = 0, 4 and 8
// with their restart points half a unit to the right of each; the goal (inactive, its "Finish" zone
// off) is at x = 14, its three indicator images dimmed; a drowning zone tagged "WaterDrown" is at x
// = 20. "Scene_6" is the same scene with content switches west of the start: normal switches
// SwitchA ("SceneState", x = -8) and SwitchB (x = -12), and the individual SwitchC
// ("SceneStateSec", x = -16), every object of their groups active at the start.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/SceneHandler.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Vignette.h"
#include "support/Harness.h"

namespace flow_test {

inline const std::string kFlowScenes = "tests/scenes/flow";
using test::kFrame;
/// Height of the character's centre above the ground it stands on.
inline constexpr float kStandHeight = 0.91f;
inline constexpr float kPlayerDepth = -1.3f;

/// A game on the harness over the game-flow test scenes, with the road scene's own helpers.
class Game : public test::Harness {
 public:
  Game() : Harness(test::Setup::folder(kFlowScenes)) {
    afterLoad = [this](const std::string&) {
      comingFromIntro.push_back(store().getInt("Prefs_isComingFromIntro"));
    };
  }

  /// "Prefs_isComingFromIntro" as each new scene's creation left it, one entry a load.
  std::vector<int> comingFromIntro;

  engine::SceneObject& player() const { return object("Player"); }
  game::SceneHandler& handler() const { return component<game::SceneHandler>("SceneHandler"); }
  engine::Vignette& vignette() const { return component<engine::Vignette>("Main Camera"); }
  /// The live checkpoint record; fails the test when there is none.
  game::GameManager& gm() const {
    game::GameManager* gm = game::GameManager::instance.get();
    if (!gm) throw std::runtime_error("no GameManager lives");
    return *gm;
  }

  /// Puts the character on the ground at the marker `name` (between frames); contacts follow at
  /// the next step.
  void placePlayer(const std::string& name) {
    player().setPosition(engine::Vec3(marker(name).x, kStandHeight, kPlayerDepth));
  }
  /// Walks the character into goal trigger `n` of the road scene and waits until it is lit.
  void lightTrigger(int n) {
    const std::size_t before = gm().cpReached.size();
    placePlayer("AtTrigger" + std::to_string(n));
    ASSERT_GT(stepUntil([&] { return gm().cpReached.size() > before; }, 60), 0)
        << "trigger " << n << " was not lit";
  }
};

inline const engine::Color kWhite{255, 255, 255, 255};

}  // namespace flow_test
