#include "platform/render/Renderer.h"

namespace engine {

Material& Renderer::material() {
  if (!ownsMaterial_) {
    sharedMaterial = MaterialLibrary::global().instantiate(sharedMaterial);
    ownsMaterial_ = true;
  }
  return named();
}

void Renderer::setSharedMaterial(MaterialAsset m) {
  sharedMaterial = std::move(m);
  ownsMaterial_ = false;
}

const Material& Renderer::activeMaterial() const {
  return named();
}

Material& Renderer::named() const {
  // A scrolling waterfall asks for its material every frame and drawing asks for every renderer's:
  // each was a hash of the name and a search. The library keeps every material it made for as
  // long as it lives, under its name, so the one found last time still answers while it bears
  // the name asked for; a name written since (the field, the setter, an own copy) looks again.
  if (found_ == nullptr || found_->name != sharedMaterial.name)
    found_ = &MaterialLibrary::global().get(sharedMaterial.name);
  return *found_;
}

LIANA_COMPONENT(Renderer)

}  // namespace engine
