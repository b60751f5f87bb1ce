#include "world/ObjectMovil.h"

namespace game {

void ObjectMovil::ReleaseObject() {
  ++releaseRequests_;
}

void ObjectMovil::describe(engine::TypeBuilder<ObjectMovil>&) {}

LIANA_COMPONENT(ObjectMovil)

}  // namespace game
