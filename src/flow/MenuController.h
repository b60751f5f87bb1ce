#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/data/Reflect.h"

namespace game {

/// Drives the scenes around the play scenes, set up per scene by three flags: the start-up
/// scene (`isLoadScene`: a short wait, then the main menu or, on the first run, the intro), the
/// main menu (`isMainScene`: continue, credits, store page) and the scene selection
/// (`isMenuScene`: scene buttons unlocked by completed scenes). Its operations are bound to the
/// menus' buttons.
class MenuController : public engine::Component {
 public:
  bool isLoadScene = false;
  bool isMainScene = false;
  /// The credits panel, shown in place of the main menu's buttons, logo and dust.
  engine::Ref<engine::SceneObject> credits;
  engine::Ref<engine::SceneObject> logo;
  /// A decorative effect of the main menu.
  engine::Ref<engine::SceneObject> dust;
  bool isMenuScene = false;
  /// The scene-selection buttons; entry N (1 to 8) is unlocked by the completion of scene N.
  std::vector<engine::Ref<engine::SceneObject>> buttons;
  /// Image colour of an unlocked scene button.
  engine::Color enabledButton;
  /// The button of the bonus scene, shown in the scene selection.
  engine::Ref<engine::SceneObject> bonusSceneButton;
  /// The panel holding the main menu's buttons.
  engine::Ref<engine::SceneObject> panelButtons;

  void onCreate() override;

  /// The start-up sequence: music on, then after 3.5 s the main menu, or the intro on the
  /// first run.
  engine::Sequence GoToMainScene();
  /// Unlocks the scene buttons of completed scenes 1 to 8 and shows the bonus scene button.
  void ButtonsMenuStatus();

  // ---- bound to buttons ----
  void GoToScene(const std::string& sceneName);
  /// Entering a play scene from the selection ends the menu music first.
  void GoToSceneFromScenesButtons(const std::string& sceneName);
  void DestroyMenuMusic();
  /// Removes the menu music and loads the scene started last.
  void ContinueButton();
  void CreditsButton();
  void CloseCreditsButton();
  void OpenURL(const std::string& address);
  /// Opens the game's store page (ProjectSettings::storePageUrl, scenes/project.json).
  void RateAPPButton();

  /// The scene started last, as read at creation.
  int currentScene() const { return currScene; }

  static void describe(engine::TypeBuilder<MenuController>& t);

 private:
  void unlockSceneButton(int entry);
  void setShown(const engine::Ref<engine::SceneObject>& object, const char* field, bool shown);
  void reportMissing(const std::string& what);

  int currScene = 0;
};

}  // namespace game
