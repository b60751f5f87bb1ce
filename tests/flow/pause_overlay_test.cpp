// The pause overlay of a play scene through the real loop, its buttons pressed by scripted
// touches: pausing stops game time, physics and timed waits and resuming lets them go on; home
// forgets the checkpoints and lets time run before the main menu loads; the sound button
// alternates from its first press in every scene.

#include <gtest/gtest.h>

#include <string>

#include "flow/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/core/Sequence.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "support/Harness.h"

namespace {

const std::string kMenuScenes = "tests/scenes/ui";

/// A game on the harness over the menu test scenes.
struct MenuRun : test::Harness {
  MenuRun() : Harness(test::Setup::folder(kMenuScenes)) {}
};

}  // namespace

namespace {

/// Counts the physics steps it gets and runs a timer on game time.
class TimeProbe : public engine::Component {
 public:
  int physicsSteps = 0;
  bool timerDone = false;
  void onPhysicsStep() override { ++physicsSteps; }
  void startTimer(float seconds) {
    timerDone = false;
    startSequence(timer(seconds));
  }
  static void describe(engine::TypeBuilder<TimeProbe>&) {}

 private:
  engine::Sequence timer(float seconds) {
    co_await engine::wait(seconds);
    timerDone = true;
  }
};

}  // namespace

LIANA_COMPONENT(TimeProbe)

namespace {

const char* const kPause = "Canvas/PauseCanvas/ButtonPause";
const char* const kHome = "Canvas/PauseCanvas/ButtonHome";
const char* const kSound = "Canvas/PauseCanvas/ButtonSound";

/// The pause test scene "Scene_4", run until its fade-in has shown the pause button.
struct PauseRun : MenuRun {
  explicit PauseRun(int storedMusicSwitch = 0) {
    store().setInt("Prefs_playBgMusic", storedMusicSwitch);
    if (!load("Scene_4")) return;
    EXPECT_TRUE(scene().advanceUntil([&] { return pauseButtonShown(); }, 600))
        << "the fade-in never showed the pause overlay";
  }
  bool pauseButtonShown() const {
    engine::SceneObject* o = scene().find(kPause);
    return o && o->getComponent<engine::UiButton>()->isVisible();
  }
  bool shown(const char* path) const { return anyObject(path).activeInHierarchy(); }
  bool pausePanelShown() const {
    return shown("Canvas/PauseCanvas/ImagePauseBG") && shown(kHome) && shown(kSound);
  }
  bool pausePanelHidden() const {
    return !shown("Canvas/PauseCanvas/ImagePauseBG") && !shown(kHome) && !shown(kSound);
  }
  TimeProbe& clock() const { return *object("Clock").getComponent<TimeProbe>(); }
  bool musicPlaying() const { return !playing("bg_music").empty(); }
  int storedSwitch() const { return store().getInt("Prefs_playBgMusic", -1); }
  std::string soundIcon() const {
    return anyObject("Canvas/PauseCanvas/ButtonSound/Icon")
        .getComponent<engine::UiImage>()
        ->sprite.name;
  }
};

TEST(PauseOverlay, PauseStopsGameTimePhysicsAndWaitsAndResumeLetsThemGoOn) {
  PauseRun run;
  ASSERT_TRUE(run.pausePanelHidden());
  run.clock().startTimer(1.0f);
  run.scene().advance(30);  // half of the timer gone

  run.press(kPause);
  EXPECT_EQ(run.scene().timeScale(), 0.0f);
  EXPECT_TRUE(run.pausePanelShown());
  const int steps = run.clock().physicsSteps;
  const double time = run.scene().time().time;
  run.scene().advance(600);  // ten seconds paused
  EXPECT_FALSE(run.clock().timerDone);
  EXPECT_EQ(run.clock().physicsSteps, steps);
  EXPECT_EQ(run.scene().time().time, time);

  run.press(kPause);
  EXPECT_EQ(run.scene().timeScale(), 1.0f);
  EXPECT_TRUE(run.pausePanelHidden());
  EXPECT_TRUE(run.scene().advanceUntil([&] { return run.clock().timerDone; }, 40));
  EXPECT_GT(run.clock().physicsSteps, steps);

  // And the alternation goes on: a third press pauses again.
  run.press(kPause);
  EXPECT_EQ(run.scene().timeScale(), 0.0f);
  EXPECT_TRUE(run.pausePanelShown());
}

TEST(PauseOverlay, HomeForgetsTheCheckpointsAndRestoresTimeBeforeTheMainMenuLoads) {
  PauseRun run;
  game::GameManager* gm = game::GameManager::instance.get();
  ASSERT_NE(gm, nullptr);
  gm->AddCheckpoint(2, game::SpawnSceneState::NORMAL_CAVE);
  gm->lostScene = "Scene_4";

  float scaleAtLoad = -1.0f;
  int checkpointAtLoad = 99;
  run.scene().onSceneLoaded = [&](const std::string&) {
    scaleAtLoad = run.scene().timeScale();
    checkpointAtLoad = game::GameManager::instance->lastCPReached;
  };
  run.press(kPause);
  run.press(kHome);

  EXPECT_EQ(run.sceneName(), "Scene_Main");
  EXPECT_EQ(scaleAtLoad, 1.0f);
  EXPECT_EQ(checkpointAtLoad, -1);
  ASSERT_EQ(game::GameManager::instance.get(), gm) << "the record survives the load";
  EXPECT_TRUE(gm->cpReached.empty());
  EXPECT_EQ(gm->lastCPSceneState, game::SpawnSceneState::NONE);
}

TEST(PauseOverlay, TheSoundButtonMutesOnItsFirstPressInEveryScene) {
  for (int stored : {0, 1}) {
    SCOPED_TRACE("entered with Prefs_playBgMusic " + std::to_string(stored));
    PauseRun run(stored);
    EXPECT_EQ(run.musicPlaying(), stored == 0);
    run.press(kPause);

    EXPECT_EQ(run.soundIcon(), stored == 0 ? "ui_icon_sound_on" : "ui_icon_sound_off")
        << "the icon shows the music as the scene started";
    run.press(kSound);
    EXPECT_EQ(run.storedSwitch(), 1);
    EXPECT_FALSE(run.musicPlaying());
    EXPECT_EQ(run.soundIcon(), "ui_icon_sound_off");

    run.press(kSound);
    EXPECT_EQ(run.storedSwitch(), 0);
    EXPECT_EQ(run.soundIcon(), "ui_icon_sound_on");
    ASSERT_TRUE(run.musicPlaying());
    EXPECT_EQ(run.playing("bg_music")[0].second.position, 0.0) << "played from its start";

    run.press(kSound);
    EXPECT_EQ(run.storedSwitch(), 1);
    EXPECT_FALSE(run.musicPlaying());
  }
}

TEST(PauseOverlay, TheSoundAlternationStartsAgainAfterAReload) {
  PauseRun run;
  run.press(kPause);
  run.press(kSound);  // muted and stored
  run.press(kPause);  // resumed
  ASSERT_EQ(run.storedSwitch(), 1);

  run.scene().loadScene("Scene_4");
  run.scene().advance(1);
  EXPECT_FALSE(run.pauseButtonShown()) << "hidden while the scene fades in";
  ASSERT_TRUE(run.scene().advanceUntil([&] { return run.pauseButtonShown(); }, 600));
  EXPECT_FALSE(run.musicPlaying());
  run.press(kPause);
  run.press(kSound);
  EXPECT_EQ(run.storedSwitch(), 1) << "the first press of the new scene mutes again";
  EXPECT_FALSE(run.musicPlaying());
}

}  // namespace
