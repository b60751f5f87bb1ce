#include "presentation/ScrollParallax.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace game {

using engine::Vec3;

namespace {
using Tiles = std::vector<engine::Ref<engine::SceneObject>>;

bool hasEveryTile(const Tiles& row) {
  for (const auto& tile : row) {
    if (!tile) return false;
  }
  return true;
}

std::string checkRow(const Tiles& row) {
  if (row.empty()) return "expected at least one tile";
  if (!hasEveryTile(row)) return "expected every tile to be set";
  return "";
}

std::string checkRowsMatch(const ScrollParallax& p) {
  const auto n = p.layers_one.size();
  return p.layers_two.size() == n && p.layers_three.size() == n
             ? ""
             : "expected as many tiles as layers_one";
}
}  // namespace

void ScrollParallax::describe(engine::TypeBuilder<ScrollParallax>& t) {
  const auto depth = engine::within(engine::kMaxCoordinate);
  const auto fraction = engine::within(engine::kMaxScale);
  t.field("backgroundSize", &ScrollParallax::backgroundSize, engine::positive(),
          engine::atMost(engine::kMaxSize))
      .field("parallaxSpeed", &ScrollParallax::parallaxSpeed, fraction)
      .field("layers_one", &ScrollParallax::layers_one)
      .field("layer_OnePosZ", &ScrollParallax::layer_OnePosZ, depth)
      .field("layers_two", &ScrollParallax::layers_two)
      .field("layer_TwoPosZ", &ScrollParallax::layer_TwoPosZ, depth)
      .field("layers_three", &ScrollParallax::layers_three)
      .field("layer_TrheePosZ", &ScrollParallax::layer_TrheePosZ, depth)
      .field("layer_OneSpeed", &ScrollParallax::layer_OneSpeed, fraction)
      .field("layer_TwoSpeed", &ScrollParallax::layer_TwoSpeed, fraction)
      .field("layer_ThreeSpeed", &ScrollParallax::layer_ThreeSpeed, fraction)
      .rule("layers_one", [](const ScrollParallax& p) { return checkRow(p.layers_one); })
      .rule("layers_two", [](const ScrollParallax& p) { return checkRow(p.layers_two); })
      .rule("layers_three", [](const ScrollParallax& p) { return checkRow(p.layers_three); })
      .rule("layers_two", checkRowsMatch)
      .rule("layers_three", checkRowsMatch);
}

void ScrollParallax::bindRows() {
  for (int r = 0; r < 3; ++r) rows[r] = {r, 0, tileCount() - 1};
}

const ScrollParallax::Tiles& ScrollParallax::tilesOf(const Row& row) const {
  return row.number == 0 ? layers_one : row.number == 1 ? layers_two : layers_three;
}

float ScrollParallax::depthOf(const Row& row) const {
  return row.number == 0 ? layer_OnePosZ : row.number == 1 ? layer_TwoPosZ : layer_TrheePosZ;
}

float ScrollParallax::speedOf(const Row& row) const {
  return row.number == 0 ? layer_OneSpeed : row.number == 1 ? layer_TwoSpeed : layer_ThreeSpeed;
}

void ScrollParallax::onStart() {
  if (engine::Camera* camera = scene().mainCamera()) cameraTransform = &camera->object();
  if (const char* why = problem()) {
    stop(why);
    return;
  }
  bindRows();
  lastCameraX = cameraTransform->position().x;
  // The rows must reach the recycling distance on both sides of the camera with a tile and the
  // margin to spare, or no tile could move without being due to move back.
  const float span = backgroundSize * static_cast<float>(tileCount() - 1);
  const float needed = 2.0f * viewZone + backgroundSize * (1.0f + kMarginTiles);
  if (span < needed) {
    scene().log().warning("ScrollParallax on '" + object().name() + "': rows of " +
                          std::to_string(tileCount()) + " tiles span " + std::to_string(span) +
                          " units, less than the " + std::to_string(needed) +
                          " the view needs; the rows show gaps at the ends of the view");
  }
}

const char* ScrollParallax::problem() const {
  // Checked every frame, so it builds no text unless there is something to report.
  if (!cameraTransform) return "no main camera";
  if (!(backgroundSize > 0.0f)) return "backgroundSize is not positive";
  for (const Tiles* row : {&layers_one, &layers_two, &layers_three}) {
    if (row->empty() || !hasEveryTile(*row)) return "a row has no tiles or a missing tile";
  }
  const auto n = layers_one.size();
  if (layers_two.size() != n || layers_three.size() != n)
    return "the rows hold different numbers of tiles";
  return nullptr;
}

void ScrollParallax::stop(const char* why) {
  stopped = true;
  scene().log().warning("ScrollParallax on '" + object().name() + "': " + std::string(why) +
                        "; the background stays still");
}

void ScrollParallax::onFrame() {
  if (stopped) return;
  // Tiles or the camera may be destroyed while the scene runs: stop rather than touch them.
  if (const char* why = problem()) {
    stop(why);
    return;
  }
  const float cameraX = cameraTransform->position().x;
  const float dx = cameraX - lastCameraX;
  // A still camera leaves the root where it is; moving it anyway would only make every tile's
  // world position be worked out again.
  if (dx != 0.0f) {
    Vec3 root = object().position();
    root.x += dx * parallaxSpeed;
    object().setPosition(root);
  }
  lastCameraX = cameraX;

  for (Row& row : rows) {
    drift(row, dx);
    recycle(row, cameraX);
  }
}

void ScrollParallax::drift(Row& row, float dx) const {
  const float speed = speedOf(row);
  if (speed == 0.0f || dx == 0.0f) return;
  // The row is laid again from its left tile, so rounding never opens seams between tiles.
  const Tiles& tiles = tilesOf(row);
  const int n = tileCount();
  if (underOnePlainParent(tiles)) {
    // A world distance is the same local distance here: the tiles move through their local
    // positions, with no round trip through the world and back for each.
    const float leftX = tile(tiles, row.leftIndex).localPosition().x + dx * speed;
    for (int i = 0, k = row.leftIndex; i < n; ++i, k = k + 1 == n ? 0 : k + 1) {
      engine::SceneObject& t = tile(tiles, k);
      Vec3 p = t.localPosition();
      p.x = leftX + backgroundSize * static_cast<float>(i);
      t.setLocalPosition(p);
    }
    return;
  }
  const float leftX = tile(tiles, row.leftIndex).position().x + dx * speed;
  for (int i = 0, k = row.leftIndex; i < n; ++i, k = k + 1 == n ? 0 : k + 1) {
    engine::SceneObject& t = tile(tiles, k);
    Vec3 p = t.position();
    p.x = leftX + backgroundSize * static_cast<float>(i);
    t.setPosition(p);
  }
}

bool ScrollParallax::underOnePlainParent(const Tiles& tiles) {
  // Usually all of them under the root, which is neither turned nor scaled.
  const engine::SceneObject* parent = tile(tiles, 0).parent();
  if (parent && (parent->rotation() != 0.0f || parent->lossyScale() != Vec3(1.0f, 1.0f, 1.0f)))
    return false;
  for (const auto& t : tiles) {
    if (t.ptrUnchecked()->parent() != parent) return false;
  }
  return true;
}

void ScrollParallax::recycle(Row& row, float cameraX) const {
  // After a left scroll the row's right end is one tile nearer: move the far tile only while
  // that end stays beyond the right-hand recycling distance by the margin, and the other way
  // round. Each pass moves a tile toward the camera, so the loop ends; it is bounded anyway.
  const float keep = viewZone + backgroundSize * (1.0f + kMarginTiles);
  // A camera that jumped further than a whole row has it carried over in whole row lengths
  // first, which keeps every tile's place in the row.
  const float period = backgroundSize * static_cast<float>(tileCount());
  // The ends are read once and again only after a tile moved.
  float leftX = tileX(row, row.leftIndex);
  float rightX = tileX(row, row.rightIndex);
  const float middle = (leftX + rightX) * 0.5f;
  if (std::fabs(cameraX - middle) > period + keep) {
    const float shift = std::round((cameraX - middle) / period) * period;
    for (const auto& t : tilesOf(row)) {
      engine::SceneObject& moved = *t.ptrUnchecked();
      Vec3 p = moved.position();
      p.x += shift;
      moved.setPosition(p);
    }
    leftX = tileX(row, row.leftIndex);
    rightX = tileX(row, row.rightIndex);
  }
  for (int pass = 0; pass < tileCount(); ++pass) {
    if (cameraX < leftX + viewZone && cameraX < rightX - keep) {
      ScrollLeft(row);
    } else if (cameraX > rightX - viewZone && cameraX > leftX + keep) {
      ScrollRight(row);
    } else {
      return;
    }
    leftX = tileX(row, row.leftIndex);
    rightX = tileX(row, row.rightIndex);
  }
}

float ScrollParallax::tileX(const Row& row, int index) const {
  return tile(tilesOf(row), index).position().x;
}

void ScrollParallax::ScrollLeft(Row& row) const {
  const Tiles& tiles = tilesOf(row);
  engine::SceneObject& moved = tile(tiles, row.rightIndex);
  const float x = tile(tiles, row.leftIndex).position().x - backgroundSize;
  moved.setPosition(Vec3(x, moved.position().y, depthOf(row)));
  row.leftIndex = row.rightIndex;
  --row.rightIndex;
  if (row.rightIndex < 0) row.rightIndex = tileCount() - 1;
}

void ScrollParallax::ScrollRight(Row& row) const {
  const Tiles& tiles = tilesOf(row);
  engine::SceneObject& moved = tile(tiles, row.leftIndex);
  const float x = tile(tiles, row.rightIndex).position().x + backgroundSize;
  moved.setPosition(Vec3(x, moved.position().y, depthOf(row)));
  row.rightIndex = row.leftIndex;
  ++row.leftIndex;
  if (row.leftIndex >= tileCount()) row.leftIndex = 0;
}

LIANA_COMPONENT(ScrollParallax)

}  // namespace game
