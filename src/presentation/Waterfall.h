#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"
#include "platform/render/Renderer.h"

namespace game {

/// Scrolls the texture of a waterfall's material along its height at a constant speed, following
/// the scaled game clock. The offset grows without bound; the texture repeats.
class Waterfall : public engine::Component {
 public:
  /// Texture lengths per second; negative scrolls the other way.
  float speed = 0.0f;

  void onCreate() override;
  void onFrame() override;

  static void describe(engine::TypeBuilder<Waterfall>& t);

 private:
  engine::Renderer* renderer = nullptr;
};

}  // namespace game
