#pragma once

#include "platform/core/Component.h"
#include "platform/data/Reflect.h"

namespace game {

/// The master turtle that carries the character. This class holds only what the character needs
/// (the start of the trip when the character steps on it) until the turtle itself is built; until
/// then a start only counts the request.
class TurtleController : public engine::Component {
 public:
  /// Starts the trip.
  void MoveTurtle();

  /// How many trip starts were asked for (observation until the real trip exists).
  int moveRequests() const { return moveRequests_; }

  static void describe(engine::TypeBuilder<TurtleController>& t);

 private:
  int moveRequests_ = 0;
};

}  // namespace game
