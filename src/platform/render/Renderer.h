#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/render/Material.h"

namespace engine {

/// What every drawn component shares: the drawing order, the material, and the world-space box
/// it covers. Switching the component off hides it. Fields: "sortingOrder", "material".
class Renderer : public Component {
 public:
  /// Higher draws in front.
  int sortingOrder = 0;
  /// The material drawn with, shared with other renderers until material() is asked for.
  MaterialAsset sharedMaterial;

  /// The axis-aligned box the drawing covers, in world units.
  virtual Rect bounds() const = 0;

  /// This renderer's own material, to change: on first use a copy of the shared material is made
  /// and named by sharedMaterial from then on, so other renderers keep the original.
  Material& material();
  /// Uses `m` from now on (dropping an own copy made before).
  void setSharedMaterial(MaterialAsset m);
  /// The material as drawn.
  const Material& activeMaterial() const;
  bool ownsMaterial() const { return ownsMaterial_; }
  /// Enabled and on an active object: drawn.
  bool isVisible() const { return isActiveAndEnabled(); }

  template <class T>
  static void describeRenderer(TypeBuilder<T>& t) {
    t.template field<int>("sortingOrder", &T::sortingOrder)
        .template field<MaterialAsset>("material", &T::sharedMaterial);
  }

 private:
  /// The library's material of sharedMaterial's name (made on first use if nobody added it).
  Material& named() const;

  bool ownsMaterial_ = false;
  /// The material named last time (the library never frees one), checked against the name.
  mutable Material* found_ = nullptr;
};

}  // namespace engine
