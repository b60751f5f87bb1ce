#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace game {

/// A trunk or rock the character can carry. This class holds only what the character needs (the
/// drop the character asks for when it dies, falls or touches water) until the movable object
/// itself is built; until then a drop only counts the request.
class ObjectMovil : public engine::Component {
 public:
  /// Drops the object.
  void ReleaseObject();

  /// How many drops were asked for (observation until the real drop exists).
  int releaseRequests() const { return releaseRequests_; }

  static void describe(engine::TypeBuilder<ObjectMovil>& t);

 private:
  int releaseRequests_ = 0;
};

}  // namespace game
