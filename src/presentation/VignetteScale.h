#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace game {

/// Stretches its object's sprite to cover exactly the main camera's view, once at creation.
class VignetteScale : public engine::Component {
 public:
  void onCreate() override;

  static void describe(engine::TypeBuilder<VignetteScale>& t);
};

/// Scales `self`'s object so its sprite covers exactly the main camera's view: the sprite's size
/// at scale 1 is stretched to the view's height (twice the orthographic size) and to that height
/// times the screen's shape. Any earlier scale is dropped first. An object without a sprite
/// renderer is left alone; without a main camera one warning is logged (when `warned` is still
/// false) and nothing changes.
void ResizeSpriteToScreen(engine::Component& self, bool& warned);

}  // namespace game
