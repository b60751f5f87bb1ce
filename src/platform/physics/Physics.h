#pragma once

// The 2D physics world on Box2D 2.4. The scene runtime owns one Physics and calls step() once per
// fixed step; the world outlives scene loads. Bodies, colliders and joints are components
// (RigidBody.h, Collider.h and its shapes, HingeJoint.h, DistanceJoint.h) that register here.
//
// One step: push what code changed since the last step into Box2D (transforms moved, settings set:
// the transform setters and the physics components' setters mark their objects, so only marked
// objects are looked at), step Box2D (8 velocity and 3 position iterations, the values Box2D's own
// testbed uses), write awake bodies back into their transforms, then hand out the contact events
// queued during the step. Contact hooks go to every live component of the collider's object and,
// when different, of the object that owns its body, as long as that object is active in the
// hierarchy; the component's enabled flag does not matter (a switched-off script still hears its
// triggers, as gameplay code expects). Box2D only makes contacts where at least one side is a
// dynamic body: kinematic and static bodies meet neither each other nor static colliders and
// triggers.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

class b2World;
class b2ContactFilter;

namespace engine {

class Scene;
class Collider;

/// The long axis of a capsule.
enum class CapsuleDirection { Vertical, Horizontal };

/// The first (or one) hit of a ray or segment cast.
struct RaycastHit {
  Collider* collider = nullptr;  ///< null when nothing was hit
  Vec2 point;                    ///< where the ray meets the collider's surface
  Vec2 normal;                   ///< surface normal at that point, unit length
  float distance = 0.0f;         ///< from the origin to `point`
  float fraction = 0.0f;         ///< distance / the cast's length
  explicit operator bool() const { return collider != nullptr; }
};

/// How a shape is drawn by the debug view.
struct DebugShapeStyle {
  enum class Kind { Solid, Trigger, Joint };
  Kind kind = Kind::Solid;
  bool awake = false;    ///< its body is awake (static shapes never are)
  std::string_view tag;  ///< the tag of the collider's object (empty for joints)
};

/// Receives the physics world as plain shapes, in world coordinates.
class DebugDrawSink {
 public:
  virtual ~DebugDrawSink() = default;
  virtual void polygon(std::span<const Vec2> points, const DebugShapeStyle& style) = 0;
  virtual void circle(Vec2 center, float radius, const DebugShapeStyle& style) = 0;
  virtual void segment(Vec2 a, Vec2 b, const DebugShapeStyle& style) = 0;
};

class Physics {
 public:
  explicit Physics(Scene& scene);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  /// Casts without a length (or longer than this) stop here.
  static constexpr float kMaxCastDistance = 10000.0f;

  /// One fixed step: push transforms moved by code into their bodies, step Box2D, write dynamic
  /// bodies back into their transforms, deliver the contact events queued during the step.
  void step(float dt);

  // ---- collision switches ----
  /// Switches collisions between two layers off (ignore) or on again, world-wide: the change is
  /// kept in the project settings' collision matrix, so it outlives scene loads. Existing contacts
  /// between the layers end (with end events) at the next step.
  void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool isLayerCollisionIgnored(int layerA, int layerB) const;
  /// Makes two colliders ignore each other (their contact ends) or collide again.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isCollisionIgnored(const Collider& a, const Collider& b) const;

  // ---- queries ----
  // Every query sees enabled colliders on active objects whose layer is in `mask`, triggers
  // included while queriesHitTriggers is set. Overlaps are exact: touching counts as overlapping.

  /// Whether queries report trigger colliders.
  bool queriesHitTriggers = true;
  /// Whether a cast that starts inside a collider reports it (at distance 0, normal against the
  /// cast direction).
  bool queriesStartInColliders = true;

  Collider* overlapPoint(Vec2 point, LayerMask mask = LayerMask::all()) const;
  std::vector<Collider*> overlapPointAll(Vec2 point, LayerMask mask = LayerMask::all()) const;
  Collider* overlapCircle(Vec2 center, float radius, LayerMask mask = LayerMask::all()) const;
  std::vector<Collider*> overlapCircleAll(Vec2 center, float radius,
                                          LayerMask mask = LayerMask::all()) const;
  /// A box of full size `size` turned by `angle` degrees about its centre.
  Collider* overlapBox(Vec2 center, Vec2 size, float angle,
                       LayerMask mask = LayerMask::all()) const;
  std::vector<Collider*> overlapBoxAll(Vec2 center, Vec2 size, float angle,
                                       LayerMask mask = LayerMask::all()) const;
  /// A capsule of full size `size` (width, height) whose long axis is `direction`, turned by
  /// `angle` degrees about its centre. A size with both sides equal is a circle.
  Collider* overlapCapsule(Vec2 center, Vec2 size, CapsuleDirection direction, float angle,
                           LayerMask mask = LayerMask::all()) const;
  std::vector<Collider*> overlapCapsuleAll(Vec2 center, Vec2 size, CapsuleDirection direction,
                                           float angle, LayerMask mask = LayerMask::all()) const;
  /// Whether `collider` is one that the overlap query of the same arguments reports: a caller
  /// that asks the same question every frame tests what it found last time first, and needs the
  /// whole query only when that no longer holds.
  bool overlapsCircle(const Collider& collider, Vec2 center, float radius,
                      LayerMask mask = LayerMask::all()) const;
  bool overlapsCapsule(const Collider& collider, Vec2 center, Vec2 size, CapsuleDirection direction,
                       float angle, LayerMask mask = LayerMask::all()) const;
  /// A collider that the overlap query of the same arguments could report, or null: null
  /// exactly when that query finds nothing, but of several that overlap not always the one it
  /// reports. For the yes-or-no questions (a probe remembering what it found); a mask whose
  /// layers hold few colliders has them tested one by one instead of walking the broad phase.
  Collider* anyOverlapCircle(Vec2 center, float radius, LayerMask mask = LayerMask::all()) const;
  Collider* anyOverlapCapsule(Vec2 center, Vec2 size, CapsuleDirection direction, float angle,
                              LayerMask mask = LayerMask::all()) const;

  /// The nearest hit of a ray from `origin` along `direction` (any length) within `distance`.
  RaycastHit raycast(Vec2 origin, Vec2 direction, float distance = kMaxCastDistance,
                     LayerMask mask = LayerMask::all()) const;
  /// Every collider the ray meets, nearest first, one hit per collider.
  std::vector<RaycastHit> raycastAll(Vec2 origin, Vec2 direction, float distance = kMaxCastDistance,
                                     LayerMask mask = LayerMask::all()) const;
  /// The nearest hit on the segment from `start` to `end`.
  RaycastHit linecast(Vec2 start, Vec2 end, LayerMask mask = LayerMask::all()) const;
  /// Whether the segment meets anything: bool(linecast(start, end, mask)), but the search ends
  /// at the first hit it comes across (a sight line asked every frame needs no nearest hit).
  bool linecastAny(Vec2 start, Vec2 end, LayerMask mask = LayerMask::all()) const;
  std::vector<RaycastHit> linecastAll(Vec2 start, Vec2 end,
                                      LayerMask mask = LayerMask::all()) const;

  // ---- debug view ----
  /// Hands every enabled collider (its exact shape) and joint to `sink`.
  void debugDraw(DebugDrawSink& sink) const;

  /// The scene is being destroyed with its world: components leaving from now on skip the
  /// Box2D calls and the contact events (the world frees everything at once).
  void beginTeardown();
  /// Starts Box2D over with a fresh world when nothing is left in it (a scene load, once the old
  /// scene is gone): Box2D's order of contacts follows the history of its proxy tree, so a scene
  /// steps the same from its load only in a world with no history. Returns whether it did.
  bool renewWorldIfEmpty();

  // ---- introspection (tests, benchmarks) ----
  /// Box2D bodies, the static bodies that static colliders share (or own, once moved by code)
  /// included.
  int bodyCount() const;
  int contactCount() const;  ///< Box2D contacts (touching or not)
  int jointCount() const;
  /// Entries the table of touching collider pairs has made: a pair that begins reuses the entry
  /// of one that ended, so this grows only when more pairs touch at once than ever before.
  int pairEntriesMade() const;
  /// Called in every step right before Box2D steps the world, with that world and the contact
  /// filter it uses: a benchmark steps a copy of the world beside it.
  std::function<void(b2World&, b2ContactFilter&)> beforeBox2DStep;

  // For the physics components only.
  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

/// A physics component's link to the world it joined; reads null once that world is gone.
class PhysicsLink {
 public:
  Physics::Impl* get() const { return life_ && life_->alive ? impl_ : nullptr; }
  void set(Physics::Impl& impl);

 private:
  Physics::Impl* impl_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

}  // namespace engine
