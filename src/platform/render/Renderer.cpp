#include "platform/render/Renderer.h"

namespace engine {

Material& Renderer::material() {
  if (!ownsMaterial_) {
    sharedMaterial = MaterialLibrary::global().instantiate(sharedMaterial);
    ownsMaterial_ = true;
  }
  return MaterialLibrary::global().get(sharedMaterial.name);
}

void Renderer::setSharedMaterial(MaterialAsset m) {
  sharedMaterial = std::move(m);
  ownsMaterial_ = false;
}

const Material& Renderer::activeMaterial() const {
  return MaterialLibrary::global().get(sharedMaterial.name);
}

LIANA_COMPONENT(Renderer)

}  // namespace engine
