#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace game {

/// Wipes the stored settings when its scene is created, if `delatePrefs` is set: the game then
/// behaves as on its first run (intro first, scene buttons locked, every hint due again).
class DelatePrefsValues : public engine::Component {
 public:
  bool delatePrefs = false;

  void onCreate() override;

  static void describe(engine::TypeBuilder<DelatePrefsValues>& t);
};

}  // namespace game
