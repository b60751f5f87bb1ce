#pragma once

// Draws the interface layer (UiImage, UiText, pressed UiButton) of a scene through the SDL
// renderer's screen-space calls, in the order uiDrawList gives.

namespace engine {
class Scene;
class SdlRenderer;
}  // namespace engine

namespace app {

void paintInterface(engine::Scene& scene, engine::SdlRenderer& renderer);

}  // namespace app
