#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace game {

/// A background of three rows of equal tiles. The root object drifts by a fraction of the main
/// camera's horizontal movement, and when the camera comes near either end of the rows the tile
/// at the far end of every row is moved across to extend that side, so the rows are endless both
/// ways with a fixed number of tiles. The tiles are children of the root so they drift with it.
class ScrollParallax : public engine::Component {
 public:
  /// Width of one tile; the tiles of a row sit this far apart.
  float backgroundSize = 0.0f;
  /// Fraction of the camera's horizontal movement applied to the root every frame.
  float parallaxSpeed = 0.0f;
  std::vector<engine::Ref<engine::SceneObject>> layers_one;
  /// Depth given to a recycled tile of the first row.
  float layer_OnePosZ = 0.0f;
  std::vector<engine::Ref<engine::SceneObject>> layers_two;
  float layer_TwoPosZ = 0.0f;
  std::vector<engine::Ref<engine::SceneObject>> layers_three;
  float layer_TrheePosZ = 0.0f;

  void onStart() override;
  void onFrame() override;

  int leftTile() const { return leftIndex; }
  int rightTile() const { return rightIndex; }

  static void describe(engine::TypeBuilder<ScrollParallax>& t);

 private:
  using Row = std::vector<engine::Ref<engine::SceneObject>>;

  /// Why the rows cannot scroll (no camera, no or missing tiles, unequal rows, no tile width),
  /// or empty when they can.
  std::string problem() const;
  void ScrollLeft();
  void ScrollRight();
  float tileX(int index) const;
  static void place(const Row& row, int index, float x, float z);

  /// Distance from an end tile at which recycling starts.
  float viewZone = 15.0f;
  int leftIndex = 0;
  int rightIndex = 0;
  float lastCameraX = 0.0f;
  engine::Ref<engine::SceneObject> cameraTransform;
  /// Set once the rows were found unusable: warned once, then the background stays still.
  bool stopped = false;
};

}  // namespace game
