#include "ropes/RopeCutter.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/TrailRenderer.h"
#include "ropes/LinkCut.h"

namespace game {

using engine::Collider;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The trail comes back only after the cutter has stood on the new finger for this long, so no
// streak joins where the last swipe ended to where this one starts.
constexpr double kTrailDelay = 0.05;
// The pause after a cut: one swipe across a rope cuts one of its links.
constexpr double kCutPause = 0.2;
// Drawing depth of the cutter in front of the play plane.
constexpr float kCutterDepth = -1.0f;

}  // namespace

void RopeCutter::describe(engine::TypeBuilder<RopeCutter>& t) {
  t.field("useTouch", &RopeCutter::useTouch)
      .field("cutSound", &RopeCutter::cutSound)
      .field("cutFX", &RopeCutter::cutFX)
      .field("limitCutCount", &RopeCutter::limitCutCount)
      .field("maxCutCount", &RopeCutter::maxCutCount, engine::atLeast(1))
      .field("limitCutPerObject", &RopeCutter::limitCutPerObject)
      .field("maxCutPerObject", &RopeCutter::maxCutPerObject, engine::atLeast(1))
      .field("newMatPerChunk", &RopeCutter::newMatPerChunk)
      .field("perspectiveCam", &RopeCutter::perspectiveCam)
      .field("distanceFromCam", &RopeCutter::distanceFromCam, engine::positive(),
             engine::atMost(engine::kMaxSize));
}

LIANA_COMPONENT(RopeCutter)

double RopeCutter::now() const {
  return scene().time().time;
}

void RopeCutter::onStart() {
  cam_ = scene().mainCamera();
  audioSrc_ = getComponent<engine::AudioSource>();
  trailRend_ = getComponent<engine::TrailRenderer>();
  if (engine::TrailRenderer* trail = trailRend_.get()) trailRendTime_ = trail->time;
  // Without a limit the total count never grows, so it never reaches the allowance.
  if (!limitCutCount) maxCutCount = cutCount_ + 1;
}

bool RopeCutter::pointer(Vec2& screen) const {
  const engine::Input& input = scene().input();
  if (useTouch) {
    if (input.touchCount() == 0) return false;
    screen = input.touch(0).position;
    return true;
  }
  if (!input.mouseButton(engine::MouseButton::Left)) return false;
  screen = input.mousePosition();
  return true;
}

Vec3 RopeCutter::cutterPosition(Vec2 screen) const {
  const engine::Camera* camera = cam_.get();
  const Vec3 w = camera != nullptr ? camera->screenToWorldPoint(screen) : Vec3{};
  if (!perspectiveCam) return {w.x, w.y, kCutterDepth};
  const float cameraDepth = camera != nullptr ? camera->object().position().z : 0.0f;
  return {w.x, w.y, cameraDepth + distanceFromCam};
}

void RopeCutter::onFrame() {
  engine::TrailRenderer* trail = trailRend_.get();
  Vec2 screen;
  // While the game is paused a finger works the pause overlay's buttons: it must not cut the
  // vines drawn behind them, nor leave a stroke for the first frame after the pause to finish.
  if (scene().timeScale() == 0.0f || !pointer(screen)) {
    cutting_ = false;
    if (trail != nullptr) trail->time = 0.0f;
    dragEndTime_ = now();
    return;
  }
  const bool wasCutting = cutting_;
  const Vec2 from = object().position().xy();
  object().setPosition(cutterPosition(screen));
  cutting_ = true;
  if (trail != nullptr && now() > dragEndTime_ + kTrailDelay) trail->time = trailRendTime_;
  if (wasCutting) sweep(from, object().position().xy());
}

// The links the cutter left behind on its way from `from` to `to`: a segment cast from the end
// back to the start meets each collider where the cutter came out of it. A link the cutter is
// still inside is not met yet; its turn comes when the cutter leaves it.
void RopeCutter::sweep(Vec2 from, Vec2 to) {
  if (from == to) return;
  std::vector<engine::RaycastHit> exits = scene().physics().linecastAll(to, from);
  // Nearest the end first: the cutter passed them in the opposite order.
  for (auto it = exits.rbegin(); it != exits.rend(); ++it)
    if (it->collider != nullptr) tryCut(*it->collider);
}

void RopeCutter::onTriggerEnd(Collider& other) {
  tryCut(other);
}

bool RopeCutter::perRopeCountAllows(SceneObject& holder) {
  std::erase_if(ropeHash_, [](const auto& entry) { return !entry.first; });
  auto it = std::find_if(ropeHash_.begin(), ropeHash_.end(),
                         [&](const auto& entry) { return entry.first.get() == &holder; });
  if (it == ropeHash_.end()) {
    ropeHash_.emplace_back(holder, 0);
    return true;
  }
  if (it->second < maxCutPerObject - 1) {
    ++it->second;
    return true;
  }
  return false;
}

void RopeCutter::tryCut(Collider& c) {
  if (!(now() > lastCutTime_ + kCutPause) || c.isTrigger() || cutCount_ >= maxCutCount || !cutting_)
    return;
  SceneObject& link = c.object();
  SceneObject* holder = link.parent();
  if (holder == nullptr || !link.compareTag("rope2D")) return;
  auto* joint = link.getComponent<engine::HingeJoint>();
  if (joint == nullptr) return;
  if (!linkCutAllowed(link)) return;
  if (limitCutPerObject) {
    cut_ = perRopeCountAllows(*holder);
    if (!cut_) {
      lastCutTime_ = now();
      return;
    }
  }
  if (engine::AudioSource* audio = audioSrc_.get(); audio != nullptr && !audio->isPlaying()) {
    audio->setClip(cutSound);
    audio->play();
  }
  detachLink(link, *joint);
  playLinkEffect(link, cutFX);
  splitRopeAt(link, newMatPerChunk);
  if (limitCutCount) ++cutCount_;
  lastCutTime_ = now();
}

}  // namespace game
