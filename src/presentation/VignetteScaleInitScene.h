#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace game {

/// Stretches its object's sprite to cover exactly the main camera's view after every frame, so it
/// follows changes of the camera's size or of the screen.
class VignetteScaleInitScene : public engine::Component {
 public:
  void onAfterFrame() override;

  static void describe(engine::TypeBuilder<VignetteScaleInitScene>& t);

 private:
  bool warned = false;
};

}  // namespace game
