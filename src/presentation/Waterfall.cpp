/*
 * Scrolls a material's texture by setting its offset from the scene clock each frame, on the
 * renderer looked up at creation.
 */
#include "presentation/Waterfall.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace game {

void Waterfall::describe(engine::TypeBuilder<Waterfall>& t) {
  t.field("speed", &Waterfall::speed, engine::within(engine::kMaxSize));
}

void Waterfall::onCreate() {
  renderer = getComponent<engine::Renderer>();
  if (!renderer) {
    scene().log().warning("Waterfall on '" + object().name() +
                          "': no renderer with a material to scroll, the waterfall stays still");
  }
}

void Waterfall::onFrame() {
  if (!renderer) return;
  // Taken from total time, not a running sum, so uneven frames add no drift: speed 0.5 at 4 s
  // gives 2.
  const float offset = static_cast<float>(scene().time().time * static_cast<double>(speed));
  renderer->material().textureOffset = engine::Vec2(0.0f, offset);
}

LIANA_COMPONENT(Waterfall)

}  // namespace game
