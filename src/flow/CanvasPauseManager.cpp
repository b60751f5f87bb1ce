#include "flow/CanvasPauseManager.h"

#include <string>

#include "flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Store.h"
#include "platform/ui/UiImage.h"

namespace game {

void CanvasPauseManager::onStart() {
  // The stored switch holds 1 while the music is off.
  showSoundState(scene().store().getInt("Prefs_playBgMusic") != 1);
}

void CanvasPauseManager::showSoundState(bool musicOn) {
  if (!soundIcon) return;
  const engine::SpriteAsset& sprite = musicOn ? soundOnSprite : soundOffSprite;
  if (!sprite.empty()) soundIcon->sprite = sprite;
}

void CanvasPauseManager::ButtonPause() {
  if (pressNum % 2 == 0) {
    showPausePanel(true);
    scene().setTimeScale(0.0f);
  } else {
    showPausePanel(false);
    scene().setTimeScale(1.0f);
  }
  ++pressNum;
}

void CanvasPauseManager::ButtonHome() {
  if (GameManager::instance) GameManager::instance->ResetCheckPoints();
  // Time runs again before the menu loads: the menus and the next play scene need it.
  scene().setTimeScale(1.0f);
  scene().loadScene("Scene_Main");
}

void CanvasPauseManager::ButtonSound() {
  // The first press in a scene always mutes, even when the scene started muted: the button
  // counts its own presses and does not look at the music.
  const bool mute = pressNumSound % 2 == 0;
  scene().store().setInt("Prefs_playBgMusic", mute ? 1 : 0);
  showSoundState(!mute);
  if (!sceneHandler) {
    reportMissing("sceneHandler");
  } else if (mute) {
    sceneHandler->stop();
  } else {
    sceneHandler->play();
  }
  ++pressNumSound;
}

void CanvasPauseManager::showPausePanel(bool shown) {
  auto show = [&](const engine::Ref<engine::SceneObject>& object, const char* field) {
    if (object) {
      object->setActive(shown);
    } else {
      reportMissing(field);
    }
  };
  show(imagePauseBG, "imagePauseBG");
  show(buttonHome, "buttonHome");
  show(buttonSound, "buttonSound");
}

void CanvasPauseManager::reportMissing(const char* field) {
  scene().log().error("CanvasPauseManager on \"" + object().name() + "\": " + field +
                      " is missing");
}

void CanvasPauseManager::describe(engine::TypeBuilder<CanvasPauseManager>& t) {
  t.field("buttonHome", &CanvasPauseManager::buttonHome)
      .field("buttonSound", &CanvasPauseManager::buttonSound)
      .field("imagePauseBG", &CanvasPauseManager::imagePauseBG)
      .field("sceneHandler", &CanvasPauseManager::sceneHandler)
      .field("soundIcon", &CanvasPauseManager::soundIcon)
      .field("soundOnSprite", &CanvasPauseManager::soundOnSprite)
      .field("soundOffSprite", &CanvasPauseManager::soundOffSprite)
      .op("ButtonPause", &CanvasPauseManager::ButtonPause)
      .op("ButtonHome", &CanvasPauseManager::ButtonHome)
      .op("ButtonSound", &CanvasPauseManager::ButtonSound);
}

LIANA_COMPONENT(CanvasPauseManager)

}  // namespace game
