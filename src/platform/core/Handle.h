#pragma once

#include <memory>

#include "platform/core/BlockPool.h"

namespace engine {

/// Shared liveness flag of a scene object or component. The target owns one and clears it when
/// it is destroyed; every handle to the target keeps the flag alive and reads it.
struct Lifetime {
  bool alive = true;
};

/// What an object or a component carries so that handles can watch it.
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() { lifetime_->alive = false; }

  const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }
  /// Handles read empty from now on, even before the memory goes (destroy is deferred).
  void markDead() { lifetime_->alive = false; }
  bool isAlive() const { return lifetime_->alive; }

 private:
  // From the scene block pool: one for every object and component, all freed at a scene's end.
  std::shared_ptr<Lifetime> lifetime_ =
      std::allocate_shared<Lifetime>(blockpool::PoolAllocator<Lifetime>{});
};

/// A non-owning reference to a scene object or component that reads as empty once its target
/// has been destroyed. Used for every reference between components and objects.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  Ref(T& target) { reset(&target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : ptr_(other.ptrUnchecked()), life_(other.lifetimeUnchecked()) {}

  void reset(T* target = nullptr) {
    ptr_ = target;
    // Through the base: a component may well have a field of its own named `lifetime`.
    life_ = target ? static_cast<const Tracked*>(target)->lifetime() : nullptr;
  }

  /// The target, or null once it is gone.
  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  // For conversions between handle types only.
  T* ptrUnchecked() const { return ptr_; }
  const std::shared_ptr<Lifetime>& lifetimeUnchecked() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

/// Reads a handle of a base type as a derived type, or empty when the target is of another type.
template <class To, class From>
Ref<To> refCast(const Ref<From>& from) {
  return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
