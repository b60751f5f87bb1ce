#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/ui/UiElement.h"

namespace engine {

class ParticleEffect;

/// Shows the ParticleEffect on its object on the interface instead of in the world: the effect
/// keeps simulating around its object's position as usual (play, stop and its settings work as
/// for any effect), and each particle is drawn at the centre of the element's rectangle, offset
/// by its distance from the object times `pixelsPerUnit`, `startSize` world units becoming
/// `startSize * pixelsPerUnit` pixels. The world drawing leaves such an effect out. It lets
/// touches through.
class UiParticles : public UiElement {
 public:
  UiParticles() { blocksTouches = false; }
  /// Screen pixels a world unit of the effect is drawn with.
  float pixelsPerUnit = 40.0f;

  struct Dot {
    Rect pixels;
    Color color;
  };
  /// The particles as drawn now, in screen pixels; none without an effect on the object.
  std::vector<Dot> dots() const;
  /// The effect shown (the first ParticleEffect on the object), or null.
  ParticleEffect* effect() const;

  static void describe(TypeBuilder<UiParticles>& t);
};

}  // namespace engine
