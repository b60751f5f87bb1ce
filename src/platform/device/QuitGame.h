#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace engine {

/// Quitting from the game's own menu, where the device allows it (a desktop): Quit() ends the
/// game after the frame. On a device that cannot quit (a phone) the object it sits on is hidden
/// when it is created, so a Quit button carrying it shows only where it works.
class QuitGame : public Component {
 public:
  void onCreate() override;
  void Quit();

  static void describe(TypeBuilder<QuitGame>& t);
};

}  // namespace engine
