/*
 * Converts the particles of an effect on the same object into coloured screen squares, afresh on
 * each call.
 */
#include "platform/ui/UiParticles.h"

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleEffect.h"

namespace engine {

void UiParticles::describe(TypeBuilder<UiParticles>& t) {
  t.field("pixelsPerUnit", &UiParticles::pixelsPerUnit, positive());
  describeElement(t);
}

ParticleEffect* UiParticles::effect() const {
  return object().getComponent<ParticleEffect>();
}

std::vector<UiParticles::Dot> UiParticles::dots() const {
  std::vector<Dot> out;
  const ParticleEffect* e = effect();
  if (!e) return out;
  const Vec2 centre = screenRect().center();
  const Vec2 origin = object().position().xy();
  // Half the side of a square: a startSize of 0.5 at 40 pixels per unit gives 10, so squares of 20
  // pixels.
  const float half = e->startSize * pixelsPerUnit * 0.5f;
  out.reserve(e->particles().size());
  for (const ParticleEffect::Particle& p : e->particles()) {
    // Taking away the object's position leaves only the particle's offset, so moving the object in
    // the world does not itself shift the picture.
    const Vec2 at = centre + (p.position.xy() - origin) * pixelsPerUnit;
    out.push_back({{{at.x - half, at.y - half}, {at.x + half, at.y + half}}, e->colorOf(p)});
  }
  return out;
}

LIANA_COMPONENT(UiParticles)

}  // namespace engine
