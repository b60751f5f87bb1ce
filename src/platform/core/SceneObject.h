#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {

class Component;
class Scene;
struct TypeInfo;

/// A node of the scene: name, tag, physics layer, active flag, a 2D transform with drawing depth
/// relative to an optional parent, ordered children and attached components.
///
/// Transform: world = parent world * translate(localPosition) * rotate(localRotation) *
/// scale(localScale). World rotation is the parent's world rotation plus the local one (degrees,
/// counter-clockwise); a negative x scale mirrors the object and its children's positions.
/// World z is the parent's world z plus the local z times the parent's z scale.
class SceneObject : public Tracked {
 public:
  ~SceneObject();
  // A scene's objects come from the scene block pool (freed together, cheaply).
  static void* operator new(std::size_t size) { return blockpool::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    blockpool::release(block, size);
  }

  Scene& scene() const { return *scene_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  /// Physics layer, 0..15. Setting a value outside throws std::out_of_range. Colliders of the
  /// object take the new layer's filter at once.
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating or deactivating calls onEnable / onDisable on the subtree's components whose
  /// state changes; deactivation ends the subtree's timed sequences.
  void setActive(bool active);

  // Local transform. The setters refuse what a level cannot hold: a part that is not finite, a
  // position beyond kMaxCoordinate, a rotation beyond kMaxRotation or a scale beyond kMaxScale
  // (platform/data/Reflect.h) is logged as one error line naming the object, and the transform
  // keeps its last valid value.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees);
  /// Both at once (one change for the subtree).
  void setLocalPose(Vec3 position, float degrees);
  /// The physics write-back's own path: a pose Box2D computed (finite by construction), written
  /// as it is, also beyond kMaxCoordinate (a body falling out of the level keeps falling).
  void setLocalPoseFromPhysics(Vec3 position, float degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  // World transform.
  Vec3 position() const;
  void setPosition(Vec3 p);
  float rotation() const;
  void setRotation(float degrees);
  /// The product of the scales along the parent chain.
  Vec3 lossyScale() const;

  /// Moves the object by `offset` taken in its own rotated frame: turned by its world rotation,
  /// not mirrored or stretched by its scale.
  void translate(Vec3 offset);
  /// Local point to world point and back (full transform, scale included).
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  /// Unit directions of the object's own x and y axes in the world (rotation only).
  Vec2 right() const;
  Vec2 up() const;

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  /// Re-parents (null: to the root). With keepWorld the world position, rotation and scale stay;
  /// without it the local values stay. Re-parenting under a descendant of itself throws
  /// std::invalid_argument; under a destroyed object it does nothing.
  void setParent(SceneObject* parent, bool keepWorld = true);
  std::span<SceneObject* const> children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int index) const;
  int siblingIndex() const;
  /// Finds a descendant by a "/"-separated path of names ("Body/ArmR2"), null when absent.
  SceneObject* find(std::string_view path) const;
  bool isDescendantOf(const SceneObject& ancestor) const;

  // Components.
  template <class T>
  T& addComponent();
  /// Adds a component of a registered type by name; null when the name is unknown.
  Component* addComponent(std::string_view typeName);
  /// Adds a component made elsewhere (the loader's factory path).
  Component& addComponent(std::unique_ptr<Component> component, const TypeInfo& type);
  std::span<const std::unique_ptr<Component>> components() const { return components_; }

  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  /// This object, then its descendants in hierarchy order (depth first, children in order).
  /// Inactive objects are skipped unless includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  /// The same components, appended to `out` (a list kept by the caller allocates nothing).
  template <class T>
  void appendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  /// This object, then its ancestors.
  template <class T>
  T* getComponentInParent() const;

  /// Destroys one component (its onDisable and onDestroy run; its sequences end).
  void removeComponent(Component& component);

  /// Destroyed (handles read empty; the memory goes at the end of the frame).
  bool isDestroyed() const { return destroyed_; }

  /// A flag the physics world keeps for an object it watches (null when none does): every
  /// transform change of the object or of an ancestor, every re-parenting, and every change of a
  /// physics component's settings sets it to 1, so that the step can skip untouched objects.
  /// Physics clears it once it has looked.
  std::uint8_t* syncMark() const { return syncMark_; }
  void setSyncMark(std::uint8_t* mark) { syncMark_ = mark; }
  /// Raises this object's own mark (a setting of one of its physics components changed).
  void markForSync() {
    if (syncMark_ != nullptr) *syncMark_ = 1;
  }
  /// Marked to survive scene loads (see Scene::dontDestroyOnLoad).
  bool survivesLoads() const { return dontDestroyOnLoad_; }

 private:
  friend class Scene;
  friend class SceneRuntime;
  friend class SequenceScheduler;
  SceneObject(Scene& scene, std::string name);

  template <class F>
  bool visitDepthFirst(bool includeInactive, F&& f) const;
  const TypeInfo& typeFor(const std::type_info& t, std::string_view fallbackName);
  Component& attach(std::unique_ptr<Component> c, const TypeInfo& type, std::uint8_t hooks);
  void updateActiveInHierarchy();
  /// Raises the sync marks of this object and its descendants and forgets their world values.
  void markTransformChanged();
  /// Whether each part keeps within `radius` (finite); logs the refusal of `what` otherwise.
  bool acceptTransform(const char* what, std::initializer_list<float> parts, double radius) const;
  /// The refusal itself: logs the first part out of reach and says false.
  [[gnu::cold]] bool refuseTransform(const char* what, std::initializer_list<float> parts,
                                     double radius) const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool dontDestroyOnLoad_ = false;
  bool hidden_ = false;    // template prototypes and objects being built: no hooks, not found
  int sequenceCount_ = 0;  // running sequences owned by this object

  Vec3 localPosition_;
  float localRotation_ = 0.0f;
  Vec3 localScale_{1.0f, 1.0f, 1.0f};

  // World values derived from the parent chain, computed on first read and kept until this
  // object or an ancestor changes its transform or parent (markTransformChanged clears `known_`).
  // Reading a world position walked the whole chain and took a sine and cosine at every level;
  // the kept values are the very results of that walk, so nothing changes but the cost.
  struct Turn {
    float cos = 1.0f;
    float sin = 0.0f;
  };
  enum Known : std::uint8_t {
    kWorldPosition = 1,
    kWorldRotation = 2,
    kWorldScale = 4,
    kTurn = 8,
    kInverseTurn = 16,
  };
  bool knows(Known part) const;
  /// The sine and cosine of the world rotation, and of its opposite.
  const Turn& turn() const;
  const Turn& inverseTurn() const;
  mutable Vec3 worldPosition_;
  mutable Vec3 worldScale_;
  mutable float worldRotation_ = 0.0f;
  mutable Turn turn_;
  mutable Turn inverseTurn_;
  mutable std::uint8_t known_ = 0;

  // The lists' room comes from the scene block pool, as the objects' own memory does: a scene's
  // end frees them all at once.
  SceneObject* parent_ = nullptr;
  blockpool::PoolVector<SceneObject*> children_;
  std::uint8_t* syncMark_ = nullptr;
  blockpool::PoolVector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T>
T& SceneObject::addComponent() {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto c = std::make_unique<T>();
  T& ref = *c;
  attach(std::move(c), typeFor(typeid(T), typeid(T).name()), overriddenHooks<T>());
  return ref;
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_) {
    if (c->isAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->isAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class F>
bool SceneObject::visitDepthFirst(bool includeInactive, F&& f) const {
  if (!includeInactive && !activeInHierarchy_) return false;
  if (f(*this)) return true;
  for (SceneObject* ch : children_) {
    if (ch->isAlive() && ch->visitDepthFirst(includeInactive, f)) return true;
  }
  return false;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  visitDepthFirst(includeInactive, [&](const SceneObject& o) {
    found = o.getComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  appendComponentsInChildren(out, includeInactive);
  return out;
}

template <class T>
void SceneObject::appendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  visitDepthFirst(includeInactive, [&](const SceneObject& o) {
    // As getComponents<T>() gives them, straight into the one list.
    for (const auto& c : o.components_) {
      if (c->isAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return false;
  });
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

inline Scene& Component::scene() const {
  return object_->scene();
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return object_->getComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
  return object_->getComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
  return object_->getComponentInParent<T>();
}

}  // namespace engine
