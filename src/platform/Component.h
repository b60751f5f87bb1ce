#pragma once

#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/Sequence.h"

namespace engine {

class SceneObject;
class Scene;
class Collider;
struct Collision;
struct TypeInfo;

/// A behaviour attached to one scene object. Every hook is optional; the engine calls them at the
/// moments of the frame described in docs and README:
///  - onCreate: once, after the component's fields are set (for a loaded scene or template: after
///    the whole scene or subtree is built, before any onStart);
///  - onEnable / onDisable: when the component becomes enabled and its object active in the
///    hierarchy, and back;
///  - onStart: once, before its first onFrame or onPhysicsStep, only while enabled;
///  - onFrame, onPhysicsStep, onAfterFrame: while enabled and active;
///  - contact hooks: after the physics step that produced them;
///  - onDestroy: once, when the component or its object is destroyed (if onCreate ran).
class Component : public Tracked {
public:
  Component() = default;
  virtual ~Component() = default;

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onAfterFrame() {}
  virtual void onTriggerBegin(Collider& /*other*/) {}
  virtual void onTriggerEnd(Collider& /*other*/) {}
  virtual void onCollisionBegin(const Collision& /*collision*/) {}
  virtual void onCollisionEnd(const Collision& /*collision*/) {}
  virtual void onDestroy() {}

  SceneObject& object() const { return *object_; }
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  /// Switches the component on or off; onEnable / onDisable follow when the object is active.
  void setEnabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// The registered type of this component (name, fields, operations).
  const TypeInfo& type() const;
  std::string_view typeName() const;

  // Look-ups, as on the object.
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

  /// Starts a timed sequence owned by this component's object; it runs at once up to its first
  /// wait. Starting one on an inactive object does nothing and returns a handle that is not
  /// running.
  SequenceHandle startSequence(Sequence sequence);
  /// Ends every sequence this component started.
  void stopAllSequences();

private:
  friend class SceneObject;
  friend class Scene;
  friend class SceneRuntime;

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  // Lifecycle bookkeeping, kept by the scene runtime.
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not run since
  bool destroyed_ = false;
};

}  // namespace engine

// The look-up templates need the full SceneObject.
#include "platform/SceneObject.h"
