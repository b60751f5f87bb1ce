// The menus through the real loop: the start-up scene's way to the intro or the main menu, the
// whole-store wipe, the main menu's buttons (continue, credits, store page), the scene
// selection's unlocking, and the one menu music that lives across the menu scenes.

#include <gtest/gtest.h>

#include <string>

#include "flow/MenuController.h"
#include "flow/MenuMusic.h"
#include "platform/data/ProjectSettingsFile.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "support/Harness.h"

using namespace engine;
namespace {

const std::string kMenuScenes = "tests/scenes/ui";

/// A game on the harness over the menu test scenes.
struct MenuRun : test::Harness {
  MenuRun() : Harness(test::Setup::folder(kMenuScenes)) {}
};

}  // namespace

namespace {

// The first start-up test pins this to the exact frame: after 209 frames ui_Startup is still
// active, and the 210th brings the next scene.
constexpr int kStartupFrames = 210;  // 3.5 s at 60 frames a second

// completedKey(3) gives "Prefs_scene_3_Completed". The key is spelled out here instead of being
// taken from the game code, so renaming it there makes these tests fail.
std::string completedKey(int n) {
  return "Prefs_scene_" + std::to_string(n) + "_Completed";
}

/// The scene written back as data loads as the same scene: every field of the menu components
/// is described.
void expectRoundTrip(const std::string& name) {
  SCOPED_TRACE(name);
  ProjectSettings settings;
  std::string error;
  // A failed ASSERT returns from this helper only, so the caller's loop still goes on to the next
  // scene name.
  ASSERT_TRUE(loadProjectSettings(kMenuScenes + "/project.json", settings, error)) << error;
  SceneFile files({kMenuScenes});
  Json first, second;
  ASSERT_TRUE(dumpSceneData(files, name, settings, first, error)) << error;
  // The first dump becomes a scene of its own under the name "Dumped", so the second dump has to
  // go through the loader again with nothing but the written text to work from.
  files.setSceneText("Dumped", dumpText(first));
  ASSERT_TRUE(dumpSceneData(files, "Dumped", settings, second, error)) << error;
  // Dump is compared with dump, not with the scene's source file, so the layout of that file plays
  // no part in the result.
  EXPECT_EQ(dumpText(second), dumpText(first));
}

TEST(MenuStartup, FirstLaunchGoesToTheIntroAfterThreeAndAHalfSeconds) {
  MenuRun run;
  run.store().setInt("Prefs_playBgMusic", 1);  // muted in the last run
  ASSERT_TRUE(run.load("ui_Startup"));
  // The switch is back to 0 right after the load, before a frame has been advanced. The default of
  // -1 tells a key that was removed from one that was set to 0.
  EXPECT_EQ(run.store().getInt("Prefs_playBgMusic", -1), 0) << "music on at every launch";

  run.scene().advance(kStartupFrames - 1);
  EXPECT_EQ(run.sceneName(), "ui_Startup");
  // The key is still absent one frame before the switch and holds 1 right after it, so a run that
  // ends during the start-up scene leaves the store looking like a first launch.
  EXPECT_FALSE(run.store().hasKey("Prefs_firstGame"));
  run.scene().advance(1);
  EXPECT_EQ(run.sceneName(), "Scene_0");
  EXPECT_EQ(run.store().getInt("Prefs_firstGame"), 1);
}

TEST(MenuStartup, LaterLaunchesGoToTheMainMenu) {
  // 7 stands for a stored value other than 1: it leads to the main menu as well and is left as it
  // was. This differs from the completion keys, where only exactly 1 counts.
  for (int firstGame : {1, 7}) {
    SCOPED_TRACE(firstGame);
    MenuRun run;
    run.store().setInt("Prefs_firstGame", firstGame);
    ASSERT_TRUE(run.load("ui_Startup"));
    run.scene().advance(kStartupFrames);
    EXPECT_EQ(run.sceneName(), "Scene_Main");
    EXPECT_EQ(run.store().getInt("Prefs_firstGame"), firstGame);
  }
}

TEST(MenuStartup, TheWipeMakesTheNextStartAFirstRun) {
  MenuRun run;
  // With this value ui_Startup would go on to the main menu. Reaching Scene_0 below therefore
  // shows that the wipe comes before the first-run decision.
  run.store().setInt("Prefs_firstGame", 1);
  run.store().setInt(completedKey(3), 1);
  run.store().setInt("Prefs_onceInitialIns", 1);
  ASSERT_TRUE(run.load("ui_StartupWipe"));
  run.scene().advance(kStartupFrames);
  EXPECT_EQ(run.sceneName(), "Scene_0");
  EXPECT_FALSE(run.store().hasKey(completedKey(3)));
  EXPECT_FALSE(run.store().hasKey("Prefs_onceInitialIns"));
  // The 1 stored above was wiped with the rest; this one is written again by the first-run path.
  EXPECT_EQ(run.store().getInt("Prefs_firstGame"), 1);
}

TEST(MainMenu, ContinueLoadsTheSceneStartedLastAndEndsTheMenuMusic) {
  struct Case {
    // When false, the key is never written and currentScene is not used. The first two cases
    // together show that a missing key acts like a stored 0.
    bool stored;
    int currentScene;
    const char* expected;
  };
  for (const Case& c : {Case{false, 0, "Scene_0"}, Case{true, 0, "Scene_0"},
                        Case{true, 3, "Scene_3"}, Case{true, 10, "Scene_10"}}) {
    SCOPED_TRACE(c.expected);
    MenuRun run;
    if (c.stored) run.store().setInt("Prefs_currentScene", c.currentScene);
    ASSERT_TRUE(run.load("Scene_Main"));
    run.scene().advance(1);
    run.press("Canvas/PanelButtons/ButtonContinue");
    // No frames are advanced between the press and this check, so press itself has to run the
    // frames in which the click lands and the scene is replaced.
    EXPECT_EQ(run.sceneName(), c.expected);
    EXPECT_EQ(run.countRoots("MusicMenu"), 0);
    EXPECT_TRUE(run.playing("menu_music").empty());
  }
}

TEST(MainMenu, CreditsAndTheMenuShowInTurn) {
  MenuRun run;
  ASSERT_TRUE(run.load("Scene_Main"));
  run.scene().advance(1);
  // The lookup must also find inactive objects, since half of the checks expect false. activeSelf
  // reads the object's own switch, whatever the state of its parents.
  auto shown = [&](const char* path) { return run.anyObject(path).activeSelf(); };

  run.press("Canvas/PanelButtons/ButtonCredits");
  EXPECT_TRUE(shown("Canvas/Credits"));
  EXPECT_FALSE(shown("Canvas/PanelButtons"));
  EXPECT_FALSE(shown("Canvas/Logo"));
  // Dust is a root beside the Canvas, so it has to be switched off on its own.
  EXPECT_FALSE(shown("Dust"));

  run.press("Canvas/Credits/ButtonCloseCredits");
  EXPECT_FALSE(shown("Canvas/Credits"));
  EXPECT_TRUE(shown("Canvas/PanelButtons"));
  EXPECT_TRUE(shown("Canvas/Logo"));
  EXPECT_TRUE(shown("Dust"));
  EXPECT_EQ(run.sceneName(), "Scene_Main");
}

TEST(MainMenu, RateOpensTheStorePageOfTheSettings) {
  MenuRun run;
  ASSERT_TRUE(run.load("Scene_Main"));
  run.scene().advance(1);
  run.press("Canvas/PanelButtons/ButtonRate");
  EXPECT_EQ(run.device().openedUrls,
            (std::vector<std::string>{"https://example.org/store/liana-test"}));

  // An address that is not a web page is refused and reported, not opened.
  run.scene().settings().storePageUrl = "file:///etc/passwd";
  // The setting was changed after the scene had loaded and still takes effect, so the address is
  // read at the time of the press. openedUrls accumulates over the run, so a size of 1 means
  // nothing was added by this press.
  run.press("Canvas/PanelButtons/ButtonRate");
  EXPECT_EQ(run.device().openedUrls.size(), 1u);
  EXPECT_EQ(run.device().refusedUrls, (std::vector<std::string>{"file:///etc/passwd"}));
}

TEST(SceneSelection, CompletionsOneToEightUnlockTheirEntryOnly) {
  // Entry 0 has a colour of its own and is open whatever the store holds; the others change
  // between grey and white.
  const Color locked{128, 128, 128, 255}, first{0, 255, 0, 255}, unlocked{255, 255, 255, 255};
  // For each completed scene (stored value 1, or another value), the entry it opens, if any.
  struct Case {
    int completed;
    int value;
    int opens;  // -1: none
  };
  std::vector<Case> cases;
  // Entry n leads to scene n + 1, so completing scene n opens entry n: 8 gives opens = 8, while 9
  // and 10 give -1 and leave entries 1 to 9 locked.
  for (int n = 1; n <= 10; ++n) cases.push_back({n, 1, n <= 8 ? n : -1});
  cases.push_back({3, 2, -1});  // only exactly 1 counts

  for (const Case& c : cases) {
    SCOPED_TRACE("completed " + std::to_string(c.completed) + " = " + std::to_string(c.value));
    // Each case needs a store without the keys of the cases before it, or more than one entry
    // would be open.
    MenuRun run;
    run.store().setInt(completedKey(c.completed), c.value);
    ASSERT_TRUE(run.load("Scene_Menu"));
    for (int entry = 0; entry < 10; ++entry) {
      SCOPED_TRACE("entry " + std::to_string(entry));
      engine::SceneObject& b = run.object("Canvas/ButtonScene" + std::to_string(entry));
      // With opens at -1 this is false for all ten entries, which leaves entry 0 as the only one
      // that can be pressed.
      const bool open = entry == c.opens;
      EXPECT_EQ(b.getComponent<engine::UiButton>()->interactable, entry == 0 || open);
      EXPECT_EQ(b.getComponent<engine::UiImage>()->color,
                entry == 0 ? first : (open ? unlocked : locked));
    }
    EXPECT_TRUE(run.anyObject("Canvas/ButtonBonus").activeSelf());
  }
}

TEST(SceneSelection, UnlockedButtonsLoadTheirSceneAndLockedOnesDoNothing) {
  MenuRun run;
  // Only entry 2 is unlocked beside entry 0. The tap on entry 5 must change nothing, and the same
  // menu must still answer the tap on entry 2 that follows.
  run.store().setInt(completedKey(2), 1);
  ASSERT_TRUE(run.load("Scene_Menu"));
  run.scene().advance(1);
  run.press("Canvas/ButtonScene5");
  EXPECT_EQ(run.sceneName(), "Scene_Menu");
  run.press("Canvas/ButtonScene2");
  EXPECT_EQ(run.sceneName(), "Scene_3");
}

TEST(SceneSelection, TheBonusButtonIsShownOnAnEmptyStoreAndLoadsTheBonusScene) {
  MenuRun run;
  ASSERT_TRUE(run.load("Scene_Menu"));
  run.scene().advance(1);
  run.press("Canvas/ButtonBonus");
  EXPECT_EQ(run.sceneName(), "Scene_10");
}

TEST(SceneSelection, AMissingButtonEntryIsReportedAndTheRestStillUnlock) {
  test::expectError(R"(MenuController on "Menu": buttons[8] is missing)");
  test::expectError(R"(MenuController on "Menu": bonusSceneButton is missing)");

  MenuRun run;
  run.store().setInt(completedKey(4), 1);
  // Key 4 belongs to an entry that the shortened list keeps, key 8 to one beyond its end, so a
  // single call meets both the normal and the missing case.
  run.store().setInt(completedKey(8), 1);
  ASSERT_TRUE(run.load("Scene_Menu"));
  // The same selection with a list that ends after entry 4, and no bonus button.
  auto& menu = *run.object("Menu").getComponent<game::MenuController>();
  engine::UiButton& fourth = *run.object("Canvas/ButtonScene4").getComponent<engine::UiButton>();
  // The load has already unlocked this button. Locking it by hand makes the later check prove that
  // the second ButtonsMenuStatus call did the work.
  fourth.interactable = false;
  // Indices 0 to 4 remain, so buttons[4] can still be unlocked and buttons[8] is out of range.
  menu.buttons.resize(5);
  menu.bonusSceneButton = nullptr;
  menu.ButtonsMenuStatus();
  EXPECT_TRUE(fourth.interactable);
  EXPECT_TRUE(run.scene().log().contains("MenuController on \"Menu\": buttons[8] is missing"));
  EXPECT_TRUE(
      run.scene().log().contains("MenuController on \"Menu\": bonusSceneButton is missing"));
}

TEST(MenuMusic, OneMusicPlaysOnAcrossMenuScenesUntilASceneButton) {
  MenuRun run;
  ASSERT_TRUE(run.load("Scene_Main"));
  run.scene().advance(30);
  ASSERT_EQ(run.playing("menu_music").size(), 1u);
  // The address is kept only to compare identity later; it is not dereferenced after the scene
  // changes.
  const game::MenuMusic* first = game::MenuMusic::menuMusic.get();
  ASSERT_NE(first, nullptr);
  // A restarted clip would get a new voice number, so an equal number at the end proves
  // uninterrupted playing, which a count of voices could not.
  const engine::Audio::Voice voice = run.playing("menu_music")[0].first;

  run.press("Canvas/PanelButtons/ButtonPlay");  // GoToScene('Scene_Menu')
  EXPECT_EQ(run.sceneName(), "Scene_Menu");
  run.scene().advance(30);
  run.press("Canvas/ButtonBack");  // GoToScene('Scene_Main')
  EXPECT_EQ(run.sceneName(), "Scene_Main");
  run.press("Canvas/PanelButtons/ButtonPlay");
  run.scene().advance(1);

  // Scene_Main has been loaded twice by now, and it brings a music object of its own. A count of 1
  // shows that the extra one was removed.
  EXPECT_EQ(run.countRoots("MusicMenu"), 1);
  EXPECT_EQ(game::MenuMusic::menuMusic.get(), first) << "the first instance lives on";
  auto voices = run.playing("menu_music");
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].first, voice) << "playing on, not restarted";

  run.press("Canvas/ButtonScene0");  // GoToSceneFromScenesButtons('Scene_1')
  EXPECT_EQ(run.sceneName(), "Scene_1");
  EXPECT_EQ(run.countRoots("MusicMenu"), 0);
  // The handle is static and outlives the scenes, so it has to read as empty once its object is
  // gone; otherwise the next menu scene's music could not take its place.
  EXPECT_FALSE(game::MenuMusic::menuMusic);
  EXPECT_TRUE(run.playing("menu_music").empty());

  // Back in a menu scene, its own music object takes over.
  ASSERT_TRUE(run.load("Scene_Main"));
  run.scene().advance(1);
  EXPECT_EQ(run.countRoots("MusicMenu"), 1);
  EXPECT_TRUE(game::MenuMusic::menuMusic);
  EXPECT_EQ(run.playing("menu_music").size(), 1u);
}

TEST(MenuMusic, GoToSceneKeepsItPlayingIntoAPlayScene) {
  MenuRun run;
  ASSERT_TRUE(run.load("Scene_Menu"));
  run.scene().advance(1);
  // The destination is a play scene, yet the music stays: what ends it is the method used to leave
  // the menu, not the kind of scene that is loaded.
  run.object("Menu").getComponent<game::MenuController>()->GoToScene("Scene_1");
  run.scene().advance(1);
  EXPECT_EQ(run.sceneName(), "Scene_1");
  EXPECT_EQ(run.countRoots("MusicMenu"), 1);
  EXPECT_EQ(run.playing("menu_music").size(), 1u);
}

TEST(MenuScenes, WrittenBackAsDataTheyLoadTheSame) {
  for (const char* name : {"ui_Startup", "ui_StartupWipe", "Scene_Main", "Scene_Menu"})
    expectRoundTrip(name);
}

}  // namespace
