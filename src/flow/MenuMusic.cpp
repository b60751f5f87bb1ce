#include "flow/MenuMusic.h"

#include "platform/core/Scene.h"

namespace game {

engine::Ref<MenuMusic> MenuMusic::menuMusic;

void MenuMusic::onCreate() {
  if (!menuMusic) {
    menuMusic = this;
    scene().dontDestroyOnLoad(object());
  } else if (menuMusic.get() != this) {
    // Destroyed before its sound source is switched on, so the copy never plays.
    scene().destroy(object());
  }
}

void MenuMusic::describe(engine::TypeBuilder<MenuMusic>&) {}

LIANA_COMPONENT(MenuMusic)

}  // namespace game
