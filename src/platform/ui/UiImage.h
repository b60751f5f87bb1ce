#pragma once

#include "platform/data/Reflect.h"
#include "platform/ui/UiElement.h"

namespace engine {

/// A picture on the interface: the sprite stretched over the element's rectangle and tinted by
/// `color`, or a flat rectangle of `color` where no sprite is named. Blocks touches by default.
class UiImage : public UiElement {
 public:
  Color color;
  SpriteAsset sprite;

  static void describe(TypeBuilder<UiImage>& t);
};

}  // namespace engine
