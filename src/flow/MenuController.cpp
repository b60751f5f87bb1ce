/*
 * Starts a timed scene change or unlocks scene buttons at creation, depending on the flags set for
 * the scene, and afterwards acts only when one of its operations is called. Progress arrives
 * through the store: SceneHandler writes the current scene's number and the completion keys, and
 * they are read here when the component is created. References missing from the scene data are
 * logged by name and the remaining work goes on.
 */
#include "flow/MenuController.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Store.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"

namespace game {

namespace {

// Must build the same text as SceneHandler::completedKey, which writes the record; scene 3 gives
// "Prefs_scene_3_Completed".
std::string completedKey(int sceneNum) {
  return "Prefs_scene_" + std::to_string(sceneNum) + "_Completed";
}

}  // namespace

void MenuController::onCreate() {
  // Read once, so ContinueButton uses the value from creation; with nothing stored it is 0 and
  // leads to "Scene_0".
  currScene = scene().store().getInt("Prefs_currentScene", 0);
  if (isLoadScene) startSequence(GoToMainScene());
  if (isMenuScene) ButtonsMenuStatus();
}

engine::Sequence MenuController::GoToMainScene() {
  // SceneHandler silences its music only when this key holds 1, so 0 lets it play.
  engine::Store& store = scene().store();
  // Music plays again at every launch: a mute chosen in a play scene lasts one run.
  store.setInt("Prefs_playBgMusic", 0);
  co_await engine::wait(3.5f);
  if (store.getInt("Prefs_firstGame", 0) != 0) {
    scene().loadScene("Scene_Main");
  } else {
    // Stored before the load, so the next run takes the branch to the main menu.
    store.setInt("Prefs_firstGame", 1);
    scene().loadScene("Scene_0");
  }
}

void MenuController::ButtonsMenuStatus() {
  // Entry 0, the first scene's button, is always open as the scene data gives it; completing
  // scenes 9 and 10 opens nothing.
  for (int n = 1; n <= 8; ++n) {
    // Entries count from 0, so completing scene 3 opens buttons[3], the fourth button.
    if (scene().store().getInt(completedKey(n), 0) == 1) unlockSceneButton(n);
  }
  setShown(bonusSceneButton, "bonusSceneButton", true);
}

void MenuController::unlockSceneButton(int entry) {
  const auto index = static_cast<std::size_t>(entry);
  // A list that is too short and an empty reference both end as null and share one report. A
  // negative entry would turn into a huge index and fail the same bounds check.
  engine::SceneObject* buttonObject = index < buttons.size() ? buttons[index].get() : nullptr;
  if (!buttonObject) {
    reportMissing("buttons[" + std::to_string(entry) + "]");
    return;
  }
  // Button and image are handled separately: if one is missing, the other is still updated.
  if (auto* button = buttonObject->getComponent<engine::UiButton>()) {
    button->interactable = true;
  } else {
    reportMissing("the UiButton of buttons[" + std::to_string(entry) + "]");
  }
  if (auto* image = buttonObject->getComponent<engine::UiImage>()) {
    image->color = enabledButton;
  } else {
    reportMissing("the UiImage of buttons[" + std::to_string(entry) + "]");
  }
}

void MenuController::GoToScene(const std::string& sceneName) {
  scene().loadScene(sceneName);
}

void MenuController::GoToSceneFromScenesButtons(const std::string& sceneName) {
  // The menu music object is kept across scene loads, so it has to be destroyed here or it would
  // play on in the next scene.
  DestroyMenuMusic();
  scene().loadScene(sceneName);
}

void MenuController::DestroyMenuMusic() {
  // Looked up by object name, so the name in the scene data must match; when none is found,
  // nothing happens.
  if (engine::SceneObject* music = scene().find("MusicMenu")) scene().destroy(*music);
}

void MenuController::ContinueButton() {
  DestroyMenuMusic();
  // A stored 4 loads "Scene_4".
  scene().loadScene("Scene_" + std::to_string(currScene));
}

void MenuController::CreditsButton() {
  setShown(panelButtons, "panelButtons", false);
  setShown(logo, "logo", false);
  setShown(dust, "dust", false);
  setShown(credits, "credits", true);
}

void MenuController::CloseCreditsButton() {
  setShown(credits, "credits", false);
  setShown(panelButtons, "panelButtons", true);
  setShown(logo, "logo", true);
  setShown(dust, "dust", true);
}

void MenuController::OpenURL(const std::string& address) {
  // The device opens web addresses only and reports anything else in the log.
  scene().device().openUrl(address);
}

void MenuController::RateAPPButton() {
  OpenURL(scene().settings().storePageUrl);
}

// The field name serves only the log message, which tells which reference to fill in the scene
// data.
void MenuController::setShown(const engine::Ref<engine::SceneObject>& object, const char* field,
                              bool shown) {
  if (object) {
    object->setActive(shown);
  } else {
    reportMissing(field);
  }
}

void MenuController::reportMissing(const std::string& what) {
  scene().log().error("MenuController on \"" + object().name() + "\": " + what + " is missing");
}

void MenuController::describe(engine::TypeBuilder<MenuController>& t) {
  // GoToMainScene and ButtonsMenuStatus are not published as operations, as onCreate runs them
  // itself.
  t.field("isLoadScene", &MenuController::isLoadScene)
      .field("isMainScene", &MenuController::isMainScene)
      .field("credits", &MenuController::credits)
      .field("logo", &MenuController::logo)
      .field("dust", &MenuController::dust)
      .field("isMenuScene", &MenuController::isMenuScene)
      .field("buttons", &MenuController::buttons)
      .field("enabledButton", &MenuController::enabledButton)
      .field("bonusSceneButton", &MenuController::bonusSceneButton)
      .field("panelButtons", &MenuController::panelButtons)
      .op("GoToScene", &MenuController::GoToScene)
      .op("GoToSceneFromScenesButtons", &MenuController::GoToSceneFromScenesButtons)
      .op("DestroyMenuMusic", &MenuController::DestroyMenuMusic)
      .op("ContinueButton", &MenuController::ContinueButton)
      .op("CreditsButton", &MenuController::CreditsButton)
      .op("CloseCreditsButton", &MenuController::CloseCreditsButton)
      .op("OpenURL", &MenuController::OpenURL)
      .op("RateAPPButton", &MenuController::RateAPPButton);
}

LIANA_COMPONENT(MenuController)

}  // namespace game
