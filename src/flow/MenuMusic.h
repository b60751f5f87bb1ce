#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace game {

/// Keeps one menu-music object alive across the menu scenes. The object is named "MusicMenu"
/// and carries the playing music. The first instance created survives scene loads and keeps
/// playing without a restart; a copy created while it lives removes its own object. Entering a
/// play scene through the menus destroys it (MenuController::DestroyMenuMusic), so the next menu
/// scene's own copy takes over.
class MenuMusic : public engine::Component {
 public:
  /// The one live instance; reads empty before the first one and once it is destroyed.
  static engine::Ref<MenuMusic> menuMusic;

  void onCreate() override;

  static void describe(engine::TypeBuilder<MenuMusic>& t);
};

}  // namespace game
