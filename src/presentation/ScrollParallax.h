#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Reflect.h"

namespace game {

/// A background of three rows of equal tiles. The root object drifts by a fraction of the main
/// camera's horizontal movement, and each row drifts by a further fraction of its own, so the
/// rows separate by speed (the far row nearly keeps up with the camera, the near one lags). When
/// the camera comes near either end of a row, the tile at the far end is moved across to extend
/// that side, so the rows are endless both ways with a fixed number of tiles. The tiles are
/// children of the root so they drift with it.
///
/// Recycling never flips a tile back and forth: the far tile is moved only when the row, after
/// the move, still reaches past the camera on the far side by more than the recycling distance
/// plus a margin. A row too short for that is reported once (it recycles, but shows gaps at the
/// ends of the view). A moved tile keeps its own height and takes its row's depth. A camera that
/// jumps (a checkpoint restart) has the rows laid round it again within the same frame: carried
/// over in whole row lengths, then at most one pass over the tiles.
class ScrollParallax : public engine::Component {
 public:
  using Tiles = std::vector<engine::Ref<engine::SceneObject>>;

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
  /// Fraction of the camera's horizontal movement each row drifts by on top of the root's
  /// `parallaxSpeed` (0: the row drifts with the root).
  float layer_OneSpeed = 0.0f;
  float layer_TwoSpeed = 0.0f;
  float layer_ThreeSpeed = 0.0f;

  void onStart() override;
  void onFrame() override;

  /// Index of the leftmost and the rightmost tile of a row (0, 1, 2 for rows one to three).
  int leftTile(int row = 0) const { return rows[row].leftIndex; }
  int rightTile(int row = 0) const { return rows[row].rightIndex; }

  /// How close the camera may come to an end tile before that end is extended.
  static constexpr float kViewZone = 15.0f;
  /// The slack, in tiles, a row keeps on the far side beyond the recycling distance.
  static constexpr float kMarginTiles = 0.25f;

  static void describe(engine::TypeBuilder<ScrollParallax>& t);

 private:
  /// The ends of one row; its tiles, depth and speed are read from the fields each frame, so
  /// they can be tuned while the scene runs.
  struct Row {
    int number = 0;
    int leftIndex = 0;
    int rightIndex = 0;
  };

  /// Why the rows cannot scroll (no camera, no or missing tiles, unequal rows, no tile width),
  /// or null when they can.
  const char* problem() const;
  void stop(const char* why);
  void bindRows();
  void drift(Row& row, float dx) const;
  /// Whether the tiles share one parent (or none) that neither turns nor scales them.
  static bool underOnePlainParent(const Tiles& tiles);
  void recycle(Row& row, float cameraX) const;
  void ScrollLeft(Row& row) const;
  void ScrollRight(Row& row) const;
  float tileX(const Row& row, int index) const;
  const Tiles& tilesOf(const Row& row) const;
  float depthOf(const Row& row) const;
  float speedOf(const Row& row) const;
  int tileCount() const { return static_cast<int>(layers_one.size()); }
  /// A tile of a row during onFrame, after problem() found every tile alive: nothing the frame
  /// does to the tiles destroys one (a transform write runs no hooks), and a destroyed object's
  /// memory lasts to the end of the frame anyway, so the tile is taken without reading its
  /// handle's liveness flag again at every use (a separate allocation per tile).
  static engine::SceneObject& tile(const Tiles& tiles, int index) {
    return *tiles[static_cast<std::size_t>(index)].ptrUnchecked();
  }

  /// Distance from an end tile at which recycling starts.
  float viewZone = kViewZone;
  std::array<Row, 3> rows;
  float lastCameraX = 0.0f;
  engine::Ref<engine::SceneObject> cameraTransform;
  /// Set once the rows were found unusable: warned once, then the background stays still.
  bool stopped = false;
};

}  // namespace game
