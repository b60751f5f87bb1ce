#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <span>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneInternals.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/data/Reflect.h"

namespace engine {

namespace {

// Inverse of a scale factor; a zero scale collapses the axis, so its inverse is taken as 0
// rather than infinity.
float inverseScale(float s) {
  return s != 0.0f ? 1.0f / s : 0.0f;
}

// engine::rotate with the sine and cosine already taken: the same products in the same order.
Vec2 turned(Vec2 v, float c, float s) {
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Lists of subtrees being switched on or off, kept from one use to the next so that switching a
// pooled object (a shot, an effect) allocates nothing. Switching may run hooks that switch other
// objects, so each nesting level has its own list; a deque keeps the outer ones in place.
class SubtreeLists {
 public:
  SubtreeLists() {
    if (lists().size() <= depth()) lists().emplace_back();
    list_ = &lists()[depth()++];
    list_->clear();
  }
  ~SubtreeLists() { --depth(); }
  SubtreeLists(const SubtreeLists&) = delete;
  SubtreeLists& operator=(const SubtreeLists&) = delete;
  std::vector<SceneObject*>& list() { return *list_; }

 private:
  static std::deque<std::vector<SceneObject*>>& lists() {
    thread_local std::deque<std::vector<SceneObject*>> l;
    return l;
  }
  static std::size_t& depth() {
    thread_local std::size_t d = 0;
    return d;
  }
  std::vector<SceneObject*>* list_ = nullptr;
};

}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer) {
  if (layer < 0 || layer >= ProjectSettings::kLayers)
    throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..15");
  if (layer == layer_) return;
  layer_ = layer;
  if (scene_->onObjectLayerChanged) scene_->onObjectLayerChanged(*this);
}

// ---- active flag ----

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  updateActiveInHierarchy();
}

// Recomputes activeInHierarchy for this subtree after its own flag or its parent changed:
// deactivated objects lose their sequences, then onEnable / onDisable follow in hierarchy order.
void SceneObject::updateActiveInHierarchy() {
  // An object without children (a pooled rope link) is its whole subtree: no list to allocate.
  SceneObject* self = this;
  SubtreeLists scratch;
  std::span<SceneObject* const> subtree(&self, 1);
  if (!children_.empty()) {
    collectSubtree(*this, scratch.list());
    subtree = scratch.list();
  }
  for (SceneObject* o : subtree) {
    bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    o->activeInHierarchy_ = o->activeSelf_ && parentActive;
    if (!o->activeInHierarchy_) scene_->sequences().stopOnObject(*o);
  }
  auto& rt = scene_->internals();
  for (SceneObject* o : subtree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) rt.refreshEnabled(*o->components_[i]);
  }
}

// ---- transform ----

void SceneObject::markTransformChanged() {
  known_ = 0;
  markForSync();
  for (SceneObject* child : children_) {
    // Most children are leaves (a background tile, a sprite on a bone): they are marked here,
    // without a call whose set-up costs more than the marking itself.
    if (child->children_.empty()) {
      child->known_ = 0;
      child->markForSync();
    } else {
      child->markTransformChanged();
    }
  }
}

// Every transform write passes here, so the usual case, every part finite and within reach, is
// a few compares inlined into the setter; only a refusal builds its message, out of line.
inline bool SceneObject::acceptTransform(const char* what, std::initializer_list<float> parts,
                                         double radius) const {
  bool allWithin = true;
  // Not-a-number fails the compare, an infinity exceeds the (finite) radius.
  for (float v : parts) allWithin = allWithin && std::fabs(v) <= radius;
  return allWithin || refuseTransform(what, parts, radius);
}

bool SceneObject::refuseTransform(const char* what, std::initializer_list<float> parts,
                                  double radius) const {
  const std::vector<Limit> limits{atLeast(-radius), atMost(radius)};
  for (float v : parts) {
    std::string message = checkNumber(v, true, limits);
    if (message.empty()) continue;
    scene_->log().error("Object '" + name_ + "': " + what + " refused: " + message);
    return false;
  }
  return true;
}

void SceneObject::setLocalPosition(Vec3 p) {
  if (!acceptTransform("position", {p.x, p.y, p.z}, kMaxCoordinate)) return;
  localPosition_ = p;
  markTransformChanged();
}
void SceneObject::setLocalRotation(float degrees) {
  if (!acceptTransform("rotation", {degrees}, kMaxRotation)) return;
  localRotation_ = degrees;
  markTransformChanged();
}
void SceneObject::setLocalPose(Vec3 p, float degrees) {
  if (!acceptTransform("position", {p.x, p.y, p.z}, kMaxCoordinate) ||
      !acceptTransform("rotation", {degrees}, kMaxRotation))
    return;
  setLocalPoseFromPhysics(p, degrees);
}
void SceneObject::setLocalPoseFromPhysics(Vec3 p, float degrees) {
  localPosition_ = p;
  localRotation_ = degrees;
  markTransformChanged();
}
void SceneObject::setLocalScale(Vec3 s) {
  if (!acceptTransform("scale", {s.x, s.y, s.z}, kMaxScale)) return;
  localScale_ = s;
  markTransformChanged();
}

bool SceneObject::knows(Known part) const {
  // A destroyed object is off its parent's list of children, so a later move of that parent
  // would not reach it: its world values are worked out afresh at every read.
  return (known_ & part) != 0 && !destroyed_;
}

const SceneObject::Turn& SceneObject::turn() const {
  if (!knows(kTurn)) {
    const float degrees = rotation();
    turn_ = {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
    known_ |= kTurn;
  }
  return turn_;
}

const SceneObject::Turn& SceneObject::inverseTurn() const {
  if (!knows(kInverseTurn)) {
    const float degrees = -rotation();
    inverseTurn_ = {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
    known_ |= kInverseTurn;
  }
  return inverseTurn_;
}

Vec3 SceneObject::position() const {
  if (!knows(kWorldPosition)) {
    worldPosition_ = parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
    known_ |= kWorldPosition;
  }
  return worldPosition_;
}

void SceneObject::setPosition(Vec3 p) {
  if (!acceptTransform("position", {p.x, p.y, p.z}, kMaxCoordinate)) return;
  const Vec3 local = parent_ ? parent_->inverseTransformPoint(p) : p;
  if (!acceptTransform("position", {local.x, local.y, local.z}, kMaxCoordinate)) return;
  localPosition_ = local;
  markTransformChanged();
}

float SceneObject::rotation() const {
  if (!knows(kWorldRotation)) {
    float r = localRotation_;
    for (const SceneObject* o = parent_; o; o = o->parent_) r += o->localRotation_;
    worldRotation_ = r;
    known_ |= kWorldRotation;
  }
  return worldRotation_;
}

void SceneObject::setRotation(float degrees) {
  if (!acceptTransform("rotation", {degrees}, kMaxRotation)) return;
  const float local = parent_ ? degrees - parent_->rotation() : degrees;
  if (!acceptTransform("rotation", {local}, kMaxRotation)) return;
  localRotation_ = local;
  markTransformChanged();
}

Vec3 SceneObject::lossyScale() const {
  if (!knows(kWorldScale)) {
    Vec3 s = localScale_;
    for (const SceneObject* o = parent_; o; o = o->parent_) s = Vec3::scale(s, o->localScale_);
    worldScale_ = s;
    known_ |= kWorldScale;
  }
  return worldScale_;
}

void SceneObject::translate(Vec3 offset) {
  Vec3 p = position();
  const Turn& t = turn();
  Vec2 d = turned(offset.xy(), t.cos, t.sin);
  setPosition({p.x + d.x, p.y + d.y, p.z + offset.z});
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
  Vec3 origin = position();
  Vec3 s = lossyScale();
  const Turn& t = turn();
  Vec2 d = turned({local.x * s.x, local.y * s.y}, t.cos, t.sin);
  return {origin.x + d.x, origin.y + d.y, origin.z + local.z * s.z};
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
  Vec3 origin = position();
  Vec3 s = lossyScale();
  const Turn& t = inverseTurn();
  Vec2 d = turned(world.xy() - origin.xy(), t.cos, t.sin);
  return {d.x * inverseScale(s.x), d.y * inverseScale(s.y),
          (world.z - origin.z) * inverseScale(s.z)};
}

Vec2 SceneObject::right() const {
  const Turn& t = turn();
  return turned({1.0f, 0.0f}, t.cos, t.sin);
}
Vec2 SceneObject::up() const {
  const Turn& t = turn();
  return turned({0.0f, 1.0f}, t.cos, t.sin);
}

// ---- hierarchy ----

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  // Under a destroyed parent the object would be freed with it at the end of the frame.
  if (parent == parent_ || destroyed_ || (parent && parent->destroyed_)) return;
  if (parent == this || (parent && parent->isDescendantOf(*this)))
    throw std::invalid_argument("cannot parent '" + name_ + "' under itself or a descendant");

  // Read before the move: the world values below are those of the old chain.
  const Vec3 worldPos = position();
  const float worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  auto& rt = scene_->internals();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    rt.removeRoot(*this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    rt.addRoot(*this);
  }

  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1.0f, 1.0f, 1.0f};
    localScale_ = {worldScale.x * inverseScale(ps.x), worldScale.y * inverseScale(ps.y),
                   worldScale.z * inverseScale(ps.z)};
  }
  markTransformChanged();  // a new chain of ancestors, whatever the local values

  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  if (activeInHierarchy_ != (activeSelf_ && parentActive)) updateActiveInHierarchy();
}

SceneObject* SceneObject::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int SceneObject::siblingIndex() const {
  if (!parent_) {
    const auto& roots = scene_->internals().roots;
    int i = 0;
    for (SceneObject* r : roots) {
      if (r == this) return i;
      if (!r->hidden_ && !r->destroyed_) ++i;
    }
    return 0;
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (SceneObject* c : at->children_) {
      if (c->isAlive() && c->name_ == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<SceneObject*>(at);
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// ---- components ----

const TypeInfo& SceneObject::typeFor(const std::type_info& t, std::string_view fallbackName) {
  return TypeRegistry::instance().forType(std::type_index(t), fallbackName);
}

Component* SceneObject::addComponent(std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::instance().find(typeName);
  if (!type || !type->create) return nullptr;
  return &attach(type->create(), *type, type->hooks);
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
  return attach(std::move(component), type, type.hooks);
}

Component& SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo& type,
                               std::uint8_t hooks) {
  Component& ref = *c;
  ref.object_ = this;
  ref.type_ = &type;
  ref.hooks_ = hooks;
  components_.push_back(std::move(c));
  scene_->internals().attached(ref);
  return ref;
}

void SceneObject::removeComponent(Component& component) {
  if (component.object_ != this) return;
  scene_->internals().destroyComponent(component);
}

}  // namespace engine
