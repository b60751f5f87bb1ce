#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace engine {
class AudioSource;
class UiImage;
}  // namespace engine

namespace game {

/// The pause overlay of a play scene, with three buttons: pause (press again to resume), home
/// (back to the main menu) and sound (music off, press again for on; remembered in the stored
/// settings). Both alternations start afresh with every scene load.
class CanvasPauseManager : public engine::Component {
 public:
  /// Shown only while paused.
  engine::Ref<engine::SceneObject> buttonHome;
  /// Shown only while paused.
  engine::Ref<engine::SceneObject> buttonSound;
  /// The pause background, shown only while paused.
  engine::Ref<engine::SceneObject> imagePauseBG;
  /// The scene's background music, the one the scene handler controls.
  engine::Ref<engine::AudioSource> sceneHandler;
  /// The sound button's icon (optional): it shows soundOnSprite while the music is on and
  /// soundOffSprite while it is off, from the scene's start and after every press.
  engine::Ref<engine::UiImage> soundIcon;
  engine::SpriteAsset soundOnSprite;
  engine::SpriteAsset soundOffSprite;

  void onStart() override;

  // ---- bound to buttons ----
  /// Pauses (game time, physics and timed waits stop) or resumes.
  void ButtonPause();
  /// Forgets the scene's checkpoints, lets time run again and loads the main menu.
  void ButtonHome();
  /// Switches the music off, or on again, and stores the choice.
  void ButtonSound();

  static void describe(engine::TypeBuilder<CanvasPauseManager>& t);

 private:
  void showPausePanel(bool shown);
  void showSoundState(bool musicOn);
  void reportMissing(const char* field);

  int pressNum = 0;
  int pressNumSound = 0;
};

}  // namespace game
