#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace engine {

/// The full-screen vignette of a camera: it darkens the picture from the edges inward, more the
/// higher the intensity (0: none, 1: the darkest). Switching the component off removes it.
class Vignette : public Component {
 public:
  /// The intensity, always within 0..1 (scene data outside is read clamped).
  float intensity() const;
  void setIntensity(float value);
  Color color{0, 0, 0, 255};

  static void describe(TypeBuilder<Vignette>& t);

 private:
  float intensity_ = 0.0f;
};

}  // namespace engine
