#include "presentation/ScrollParallax.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace game {

using engine::Vec3;

namespace {
using Row = std::vector<engine::Ref<engine::SceneObject>>;

std::string checkRow(const Row& row) {
  if (row.empty()) return "expected at least one tile";
  for (const auto& tile : row) {
    if (!tile) return "expected every tile to be set";
  }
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
  t.field("backgroundSize", &ScrollParallax::backgroundSize, engine::positive(),
          engine::atMost(engine::kMaxSize))
      .field("parallaxSpeed", &ScrollParallax::parallaxSpeed, engine::within(engine::kMaxScale))
      .field("layers_one", &ScrollParallax::layers_one)
      .field("layer_OnePosZ", &ScrollParallax::layer_OnePosZ, depth)
      .field("layers_two", &ScrollParallax::layers_two)
      .field("layer_TwoPosZ", &ScrollParallax::layer_TwoPosZ, depth)
      .field("layers_three", &ScrollParallax::layers_three)
      .field("layer_TrheePosZ", &ScrollParallax::layer_TrheePosZ, depth)
      .rule("layers_one", [](const ScrollParallax& p) { return checkRow(p.layers_one); })
      .rule("layers_two", [](const ScrollParallax& p) { return checkRow(p.layers_two); })
      .rule("layers_three", [](const ScrollParallax& p) { return checkRow(p.layers_three); })
      .rule("layers_two", checkRowsMatch)
      .rule("layers_three", checkRowsMatch);
}

void ScrollParallax::onStart() {
  if (engine::Camera* camera = scene().mainCamera()) cameraTransform = &camera->object();
  stopped = !problem().empty();
  if (stopped) {
    scene().log().warning("ScrollParallax on '" + object().name() + "': " + problem() +
                          "; the background stays still");
    return;
  }
  lastCameraX = cameraTransform->position().x;
  leftIndex = 0;
  rightIndex = static_cast<int>(layers_one.size()) - 1;
}

std::string ScrollParallax::problem() const {
  if (!cameraTransform) return "no main camera";
  if (!(backgroundSize > 0.0f)) return "backgroundSize is not positive";
  for (const Row* row : {&layers_one, &layers_two, &layers_three}) {
    if (!checkRow(*row).empty()) return "a row has no tiles or a missing tile";
  }
  if (!checkRowsMatch(*this).empty()) return "the rows hold different numbers of tiles";
  return "";
}

void ScrollParallax::onFrame() {
  if (stopped) return;
  // Tiles or the camera may be destroyed while the scene runs: stop rather than touch them.
  if (const std::string why = problem(); !why.empty()) {
    stopped = true;
    scene().log().warning("ScrollParallax on '" + object().name() + "': " + why +
                          "; the background stays still");
    return;
  }
  const float cameraX = cameraTransform->position().x;
  Vec3 root = object().position();
  root.x += (cameraX - lastCameraX) * parallaxSpeed;
  object().setPosition(root);
  lastCameraX = cameraX;

  if (cameraX < tileX(leftIndex) + viewZone) ScrollLeft();
  if (cameraX > tileX(rightIndex) - viewZone) ScrollRight();
}

float ScrollParallax::tileX(int index) const {
  return layers_one[index]->position().x;
}

void ScrollParallax::place(const Row& row, int index, float x, float z) {
  row[index]->setPosition(Vec3(x, 0.0f, z));
}

void ScrollParallax::ScrollLeft() {
  const auto rowLeftX = [&](const Row& row) {
    return row[leftIndex]->position().x - backgroundSize;
  };
  place(layers_one, rightIndex, rowLeftX(layers_one), layer_OnePosZ);
  place(layers_two, rightIndex, rowLeftX(layers_two), layer_TwoPosZ);
  place(layers_three, rightIndex, rowLeftX(layers_three), layer_TrheePosZ);
  leftIndex = rightIndex;
  --rightIndex;
  if (rightIndex < 0) rightIndex = static_cast<int>(layers_one.size()) - 1;
}

void ScrollParallax::ScrollRight() {
  const auto rowRightX = [&](const Row& row) {
    return row[rightIndex]->position().x + backgroundSize;
  };
  place(layers_one, leftIndex, rowRightX(layers_one), layer_OnePosZ);
  place(layers_two, leftIndex, rowRightX(layers_two), layer_TwoPosZ);
  place(layers_three, leftIndex, rowRightX(layers_three), layer_TrheePosZ);
  rightIndex = leftIndex;
  ++leftIndex;
  if (leftIndex >= static_cast<int>(layers_one.size())) leftIndex = 0;
}

LIANA_COMPONENT(ScrollParallax)

}  // namespace game
