/*
 * Hides its object at creation when the device cannot quit; otherwise Quit, registered by name,
 * passes the request to the device.
 */
#include "platform/device/QuitGame.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"

namespace engine {

void QuitGame::onCreate() {
  if (!scene().device().canQuit()) object().setActive(false);
}

void QuitGame::Quit() {
  scene().device().quit();
}

void QuitGame::describe(TypeBuilder<QuitGame>& t) {
  t.op("Quit", &QuitGame::Quit);
}

LIANA_COMPONENT(QuitGame)

}  // namespace engine
