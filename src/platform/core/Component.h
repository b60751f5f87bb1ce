#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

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
  // A scene's components come from the scene block pool (freed together, cheaply).
  static void* operator new(std::size_t size) { return blockpool::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    blockpool::release(block, size);
  }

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

  /// Whether the frame loop calls onFrame and onAfterFrame (true unless said otherwise). A
  /// component with nothing to do in a frame (a stopped effect) leaves the loop's lists instead
  /// of being called to return at once, and comes back in its place among the others (their
  /// creation order) when it wants frames again. Safe at any moment: from any hook, inside or
  /// outside a pass, while switched off or after its destruction. Inside a pass it behaves as a
  /// flag looked at when its turn comes: one switched on whose place is still ahead is called in
  /// the same pass.
  void setWantsFrames(bool on);
  bool wantsFrames() const { return wantsFrames_; }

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
  /// wait. Starting one on an inactive object (or one still being built for a scene load or a
  /// template) does nothing and returns a handle that is not running.
  SequenceHandle startSequence(Sequence sequence);
  /// Ends every sequence this component started.
  void stopAllSequences();

  /// The target of an optional reference that the behaviour needs now. When it is empty (never
  /// set in the scene data, or its target destroyed), one warning names the object and the
  /// field, once for this component and field, and the caller skips what needed it:
  ///
  ///   if (auto* camera = needed(cameraFollow, "cameraFollow")) camera->followPlayer = false;
  template <class T>
  T* needed(const Ref<T>& ref, std::string_view field) const {
    T* target = ref.get();
    if (target == nullptr) warnMissing(field);
    return target;
  }
  /// Logs, once for this component and field, that `field` is not set.
  void warnMissing(std::string_view field) const;

  /// Whether onCreate ran and the component is not destroyed.
  bool isCreated() const { return created_ && !destroyed_; }
  bool isStarted() const { return started_; }
  bool isDestroyed() const { return destroyed_; }
  /// Whether this component's type overrides the hooks in `bits` (HookBits).
  bool takesHooks(std::uint8_t bits) const { return (hooks_ & bits) != 0; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class SceneRuntime;
  friend class SequenceScheduler;

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint8_t hooks_ = 0xFF;  // which frame and contact hooks the type overrides (HookBits)
  bool enabled_ = true;
  bool wantsFrames_ = true;  // setWantsFrames; listed for its frame hooks only while true
  // Lifecycle bookkeeping, kept by the scene runtime.
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not run since
  bool destroyed_ = false;
  bool awaitingStart_ = false;       // listed for its onStart (taken off while it is switched off)
  std::uint64_t createdSerial_ = 0;  // creation order, which is the order of the starts
  mutable std::vector<std::string> missingWarned_;  // fields named by warnMissing
};

/// The per-frame and contact hooks a component type overrides. The loop keeps one list per
/// frame hook, and contacts are handed only to components whose type takes them, so a component
/// is only called for the hooks its type actually implements.
enum HookBits : std::uint8_t {
  kHookFrame = 1,
  kHookPhysicsStep = 2,
  kHookAfterFrame = 4,
  kHookTriggerBegin = 8,
  kHookTriggerEnd = 16,
  kHookCollisionBegin = 32,
  kHookCollisionEnd = 64,
  kHookAll = kHookFrame | kHookPhysicsStep | kHookAfterFrame | kHookTriggerBegin | kHookTriggerEnd |
             kHookCollisionBegin | kHookCollisionEnd,
};

namespace detail {
// A hook counts as overridden unless &T::hook is still Component's own; an override that is
// not accessible from here counts as overridden, which is always safe.
#define LIANA_OVERRIDES_HOOK(hook, ...)                                             \
  template <class T>                                                                \
  constexpr bool overrides_##hook() {                                               \
    if constexpr (requires { &T::hook; })                                           \
      return !std::is_same_v<decltype(&T::hook), void (Component::*)(__VA_ARGS__)>; \
    else                                                                            \
      return true;                                                                  \
  }
LIANA_OVERRIDES_HOOK(onFrame)
LIANA_OVERRIDES_HOOK(onPhysicsStep)
LIANA_OVERRIDES_HOOK(onAfterFrame)
LIANA_OVERRIDES_HOOK(onTriggerBegin, Collider&)
LIANA_OVERRIDES_HOOK(onTriggerEnd, Collider&)
LIANA_OVERRIDES_HOOK(onCollisionBegin, const Collision&)
LIANA_OVERRIDES_HOOK(onCollisionEnd, const Collision&)
#undef LIANA_OVERRIDES_HOOK
}  // namespace detail

template <class T>
constexpr std::uint8_t overriddenHooks() {
  return static_cast<std::uint8_t>(
      (detail::overrides_onFrame<T>() ? kHookFrame : 0) |
      (detail::overrides_onPhysicsStep<T>() ? kHookPhysicsStep : 0) |
      (detail::overrides_onAfterFrame<T>() ? kHookAfterFrame : 0) |
      (detail::overrides_onTriggerBegin<T>() ? kHookTriggerBegin : 0) |
      (detail::overrides_onTriggerEnd<T>() ? kHookTriggerEnd : 0) |
      (detail::overrides_onCollisionBegin<T>() ? kHookCollisionBegin : 0) |
      (detail::overrides_onCollisionEnd<T>() ? kHookCollisionEnd : 0));
}

}  // namespace engine

// The look-up templates need the full SceneObject.
#include "platform/core/SceneObject.h"
