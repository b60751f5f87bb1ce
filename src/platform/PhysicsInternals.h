#pragma once

// Private to the physics sources: the Box2D world behind Physics, the state each physics component
// keeps while it is in the world, and the small geometry helpers they share. Nothing outside
// src/platform/ includes this header.

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/Collider.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/RigidBody.h"
#include "platform/SceneObject.h"

namespace engine {

class RigidBody;
class Joint;

inline b2Vec2 toB2(Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 fromB2(b2Vec2 v) {
  return {v.x, v.y};
}

namespace detail {

/// Maps a point in a collider object's local coordinates into its body's frame:
/// p -> pos + rotate(scale * p, rot). Rotation in degrees.
struct Placement {
  Vec2 pos;
  float rot = 0.0f;
  Vec2 scale{1.0f, 1.0f};

  Vec2 apply(Vec2 p) const { return pos + rotate({scale.x * p.x, scale.y * p.y}, rot); }
  /// Sizes use the absolute scale.
  Vec2 absScale() const { return {std::fabs(scale.x), std::fabs(scale.y)}; }
  /// `inner` followed by this placement.
  Placement then(const Placement& inner) const {
    return {apply(inner.pos), rot + inner.rot, {scale.x * inner.scale.x, scale.y * inner.scale.y}};
  }
  bool operator==(const Placement&) const = default;
};

/// Remembers the local transforms along an object's parent chain, so that a step can tell cheaply
/// whether code moved the object (or any ancestor) since the last look, without a version
/// counter on the objects. Levels below `fullLevels` compare position, rotation and scale; the
/// levels from there up compare only the scale (a collider's shape follows its body's scale but
/// not its pose). Chains deeper than kLevels always read as changed.
class PoseWatch {
 public:
  static constexpr int kLevels = 4;
  static constexpr int kAll = kLevels + 1;

  bool changed(const SceneObject& object, int fullLevels) const {
    if (depth_ < 0 || depth_ > kLevels) return true;
    int i = 0;
    for (const SceneObject* o = &object; o != nullptr; o = o->parent(), ++i) {
      if (i >= depth_) return true;
      const Level& l = levels_[static_cast<std::size_t>(i)];
      if (l.object != o) return true;
      const Vec3 s = o->localScale();
      if (s.x != l.sx || s.y != l.sy) return true;
      if (i < fullLevels) {
        const Vec3 p = o->localPosition();
        if (p.x != l.px || p.y != l.py || o->localRotation() != l.rot) return true;
      }
    }
    return i != depth_;
  }
  void capture(const SceneObject& object);
  /// Re-reads the object's own level only (after writing its local transform).
  void captureSelf(const SceneObject& object) {
    if (depth_ > 0) levels_[0] = read(object);
  }
  void forget() { depth_ = -1; }
  bool deep() const { return depth_ > kLevels; }

 private:
  struct Level {
    const SceneObject* object = nullptr;
    float px = 0, py = 0, rot = 0, sx = 0, sy = 0;
  };
  static Level read(const SceneObject& o) {
    const Vec3 p = o.localPosition();
    const Vec3 s = o.localScale();
    return {&o, p.x, p.y, o.localRotation(), s.x, s.y};
  }
  std::array<Level, kLevels> levels_{};
  int depth_ = -1;  // levels captured; kLevels + 1 for a deeper chain; -1 before the first look
};

/// One convex piece of a collider's exact shape in body coordinates: 1 to 8 vertices and a radius
/// (a circle is one vertex, a capsule two). Queries test these, not Box2D's shapes, whose
/// polygons carry a collision skin.
struct ExactPart {
  std::array<b2Vec2, b2_maxPolygonVertices> v{};
  int count = 0;
  float radius = 0.0f;
};

/// What a collider type builds: the Box2D shapes of its fixtures and its exact pieces.
struct ShapeBuild {
  struct Shape {
    b2Shape::Type type = b2Shape::e_polygon;
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2EdgeShape edge;
  };
  std::vector<Shape> shapes;
  std::vector<ExactPart> parts;

  void addCircle(b2Vec2 center, float radius);
  /// An oriented box; half sizes are clamped to a small minimum.
  void addBox(b2Vec2 center, float halfWidth, float halfHeight, float angleRadians);
  /// A convex polygon (its hull); skipped when degenerate. At most 8 points.
  void addConvex(std::span<const b2Vec2> points);
  /// Any simple polygon: convex pieces of at most 8 vertices.
  void addPolygon(std::span<const b2Vec2> points);
  /// A two-sided segment; skipped when of no length.
  void addEdge(b2Vec2 a, b2Vec2 b);
  /// The capsule around segment a-b: two circles and the box between them.
  void addCapsule(b2Vec2 a, b2Vec2 b, float radius);
};

/// The distance from a point (in the part's frame) to a part; 0 inside or on it.
float distanceToPart(const ExactPart& part, b2Vec2 point);
/// Whether two parts, placed by their transforms, overlap or touch.
bool partsOverlap(const ExactPart& a, const b2Transform& xa, const ExactPart& b,
                  const b2Transform& xb);
/// Where the segment p1 + t * d, t in [0, 1], first enters the part (in the part's frame):
/// t and the outward normal there. A segment that starts inside does not hit.
bool raycastPart(const ExactPart& part, b2Vec2 p1, b2Vec2 d, float& t, b2Vec2& normal);

/// Whether a point cloud is a convex polygon (either winding).
bool isConvex(std::span<const b2Vec2> points);
/// The convex hull, counter-clockwise, with near-duplicate points merged.
std::vector<b2Vec2> convexHull(std::span<const b2Vec2> points);

/// A collider's state while it is in the world.
struct ColliderState {
  int index = -1;              // in Impl::colliders
  b2Body* body = nullptr;      // its RigidBody's body, or its own static body
  RigidBody* rigid = nullptr;  // null when static
  bool ownsBody = false;       // the body is this collider's own static body
  std::vector<b2Fixture*> fixtures;
  std::vector<ExactPart> parts;  // body coordinates
  Placement placement;           // as built
  int fullLevels = 0;            // chain levels between the collider's object and the body's
  PoseWatch watch;               // the collider's object chain (shape placement, own body pose)
  Vec2 bodyPos;                  // own static body: the object's pose it was placed at
  float bodyRot = 0.0f;
  int layer = 0;
  bool trigger = false;
  float friction = 0.0f;
  float bounciness = 0.0f;
  Vec2 offset;
};

/// What a RigidBody has last given Box2D, to notice field changes.
struct BodyFields {
  int type = 0;
  float mass = 0, gravityScale = 0, linearDamping = 0, angularDamping = 0;
  bool fixedRotation = false, bullet = false;
  bool operator==(const BodyFields&) const = default;
};

struct BodyState {
  Physics::Impl* phys = nullptr;
  int index = -1;  // in Impl::bodies
  b2Body* body = nullptr;
  PoseWatch watch;
  Vec2 syncedPos;  // world pose last pushed or written back
  float syncedRot = 0.0f;
  BodyFields applied;
};

struct JointState {
  Physics::Impl* phys = nullptr;
  int index = -1;  // in Impl::joints
  b2Joint* joint = nullptr;
  bool dirty = true;  // (re)create before the next step
  bool warned = false;
};

/// A parent's own transform as last seen, so that objects one level below a root (rope links
/// under their holder) are checked without walking their chain.
struct ParentLevel {
  const SceneObject* grand = nullptr;  // the parent's parent
  float px = 0, py = 0, rot = 0, sx = 0, sy = 0;

  void capture(const SceneObject& parent) {
    const Vec3 p = parent.localPosition();
    const Vec3 s = parent.localScale();
    grand = parent.parent();
    px = p.x;
    py = p.y;
    rot = parent.localRotation();
    sx = s.x;
    sy = s.y;
  }
  /// Unchanged (with `pose`, also its position and rotation)?
  bool same(const SceneObject& parent, bool pose) const {
    const Vec3 s = parent.localScale();
    if (parent.parent() != grand || s.x != sx || s.y != sy) return false;
    if (!pose) return true;
    const Vec3 p = parent.localPosition();
    return p.x == px && p.y == py && parent.localRotation() == rot;
  }
};

/// What the sync compares every step for one collider, kept in a dense list beside the
/// colliders: its object's own transform and layer and the collider's common fields as last built.
/// When all match (and the type's own fields, and the ancestors for an object with a parent),
/// there is nothing to do.
/// The object's local pose and parent as last given to Box2D, shared by colliders and bodies.
struct PoseSync {
  const SceneObject* object = nullptr;
  const SceneObject* parent = nullptr;
  float px = 0, py = 0, rot = 0, sx = 0, sy = 0;

  void capture(const SceneObject& o) {
    const Vec3 p = o.localPosition();
    const Vec3 scale = o.localScale();
    object = &o;
    parent = o.parent();
    px = p.x;
    py = p.y;
    rot = o.localRotation();
    sx = scale.x;
    sy = scale.y;
  }
};

struct ColliderSync : PoseSync {
  Vec2 offset;
  float friction = 0, bounciness = 0;
  int layer = 0;
  bool trigger = false;
  bool selfPose = false;    // the object's own pose matters (its own static body, a child's shape)
  bool parentPose = false;  // and so does its parent's
  bool outline = false;     // the type's fields are not plain bytes: ask the collider
  ParentLevel up;
  std::uint8_t shapeBytes = 0;
  const std::byte* shapeData = nullptr;  // the type's plain fields, in the collider
  std::array<std::byte, 16> shapeCopy{};
};

/// The same for a body: its object's own transform and its fields as given to Box2D.
struct BodySync : PoseSync {
  BodyFields applied;
  ParentLevel up;
};

/// A pair of colliders, smaller address first.
struct PairKey {
  const Collider* a;
  const Collider* b;
  static PairKey of(const Collider* x, const Collider* y) {
    return std::less<const Collider*>()(x, y) ? PairKey{x, y} : PairKey{y, x};
  }
  bool operator==(const PairKey&) const = default;
};
struct PairHash {
  std::size_t operator()(const PairKey& k) const {
    auto x = reinterpret_cast<std::uintptr_t>(k.a), y = reinterpret_cast<std::uintptr_t>(k.b);
    return std::hash<std::uintptr_t>()(x * 31u + (y >> 3));
  }
};

struct ContactEvent {
  enum class Kind : std::uint8_t { TriggerBegin, TriggerEnd, CollisionBegin, CollisionEnd };
  Kind kind = Kind::TriggerBegin;
  bool done = false;
  Collider* a = nullptr;  // identity; valid while its handle is alive
  Collider* b = nullptr;
  Ref<Collider> refA, refB;
  Ref<SceneObject> ownerA, ownerB;  // the objects owning their bodies, when not their own objects
  b2Vec2 normal{0, 0};              // from a toward b
  int pointCount = 0;
  std::array<b2Vec2, 2> points{};
  b2Vec2 relativeVelocity{0, 0};  // b's velocity minus a's
  bool begins() const { return kind == Kind::TriggerBegin || kind == Kind::CollisionBegin; }
  bool trigger() const { return kind == Kind::TriggerBegin || kind == Kind::TriggerEnd; }
  bool involves(const Collider* c) const { return a == c || b == c; }
};

}  // namespace detail

struct Physics::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
  explicit Impl(Scene& scene);
  ~Impl() override;

  Scene& scene;
  b2World world;
  b2Body* ground = nullptr;  // the fixed end of joints with no connected body

  // Dense lists walked every step (the sync lists run beside them, index for index).
  std::vector<RigidBody*> bodies;  // every RigidBody that has a Box2D body
  std::vector<detail::BodySync> bodySync;
  std::vector<Collider*> colliders;  // every collider in the world
  std::vector<detail::ColliderSync> colliderSync;
  std::vector<Joint*> joints;  // every enabled joint

  // Transform marks of the objects that have a collider or a body in the world: the objects'
  // setters raise them, the sync clears them. An object's mark is shared by its components.
  struct WatchedObject {
    std::uint8_t* mark = nullptr;
    int users = 0;
  };
  std::unordered_map<SceneObject*, WatchedObject> watched;
  std::deque<std::uint8_t> marks;  // stable addresses
  std::vector<std::uint8_t*> freeMarks;
  void watchObject(SceneObject& o);
  void unwatchObject(SceneObject& o);
  static bool touched(const std::uint8_t* mark) { return mark == nullptr || *mark != 0; }

  struct PairState {
    int count = 0;  // touching fixture contacts between the two colliders
    bool trigger = false;
  };
  std::unordered_map<detail::PairKey, PairState, detail::PairHash> touching;
  std::vector<detail::PairKey> ignoredPairs;
  std::vector<detail::ContactEvent> events;
  const Collider* flushing = nullptr;  // the collider whose events are handed out at its end
  std::vector<Joint*> jointScratch;
  int breakableJoints = 0;  // joints with a break force, so the check can be skipped
  /// Read by the components' links: false once the world is gone.
  std::shared_ptr<Lifetime> alive = std::make_shared<Lifetime>();

  struct WriteBack {
    RigidBody* rb;
    Vec2 localPos;
    float localRot;
    b2Vec2 worldPos;
    float worldRot;
  };
  std::vector<WriteBack> writeBacks;

  // ---- the step ----
  void step(float dt);
  void syncBeforeStep();
  void writeBack();
  void checkJointBreaks(float dt);
  void deliverEvents();

  // ---- Box2D callbacks (queue only; never touch the world from here) ----
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;

  // ---- colliders (Collider.cpp) ----
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  /// Resolves the collider's body and builds its fixtures.
  void attach(Collider& c);
  void attachExcluding(Collider& c, const RigidBody* excluded);
  /// Removes its fixtures (and its own static body).
  void detach(Collider& c);
  /// Rebuilds the shape in place when the fixture layout allows (contacts survive), else anew.
  void reshape(Collider& c);
  void syncCollider(Collider& c);
  /// Whether nothing the collider is built from changed since the last sync (the fast path).
  /// When its object's transform was not touched and its own fields read as before, nothing
  /// did; anything else gets the full compare.
  bool colliderUnchanged(const Collider& c, const detail::ColliderSync& e) const {
    if (!touched(c.syncMark_) && c.isTrigger == c.syncTrigger_ && c.friction == c.syncFriction_ &&
        c.bounciness == c.syncBounciness_ && c.offset == c.syncOffset_ && !c.shapeFieldsChanged()) {
      return true;
    }
    return colliderMatches(c, e);
  }
  /// The full compare: the object's transform, parent chain and layer too.
  bool colliderMatches(const Collider& c, const detail::ColliderSync& e) const {
    const SceneObject& o = *e.object;
    const Vec3 scale = o.localScale();
    if (o.parent() != e.parent || scale.x != e.sx || scale.y != e.sy || o.layer() != e.layer) {
      return false;
    }
    if (e.selfPose) {
      const Vec3 p = o.localPosition();
      if (p.x != e.px || p.y != e.py || o.localRotation() != e.rot) return false;
    }
    if (c.isTrigger != e.trigger || c.friction != e.friction || c.bounciness != e.bounciness ||
        c.offset != e.offset) {
      return false;
    }
    if (e.outline ? c.shapeFieldsChanged() : !samePlainBytes(e)) return false;
    if (e.parent == nullptr) return true;
    if (!e.up.same(*e.parent, e.parentPose)) return false;
    if (e.up.grand == nullptr) return true;
    const detail::ColliderState& s = *c.state_;
    return !s.watch.changed(o, s.ownsBody ? detail::PoseWatch::kAll : s.fullLevels);
  }
  void rememberSync(Collider& c);
  /// Asks for the memory a component's fast path reads (its fields, their copies and, for a
  /// collider, its shape fields), so that it is at hand when the loop gets there. Spelled out line
  /// by line: the compiler drops a loop that only prefetches.
  static void prefetchCollider(const Collider& c) {
    const auto* fields = reinterpret_cast<const char*>(&c);
    __builtin_prefetch(fields);
    __builtin_prefetch(fields + 64);
    __builtin_prefetch(fields + 128);
  }
  static void prefetchBody(const RigidBody& rb) {
    const auto* fields = reinterpret_cast<const char*>(&rb);
    __builtin_prefetch(fields);
    __builtin_prefetch(fields + 64);
  }
  void moveOwnBody(Collider& c);
  void updateMaterial(Collider& c);
  bool collidersShouldCollide(const Collider& a, const Collider& b) const;
  void refilter(Collider& c);

  // ---- bodies (RigidBody.cpp) ----
  void syncBody(RigidBody& rb);
  bool bodyUnchanged(const RigidBody& rb, const detail::BodySync& e) const {
    if (!touched(rb.syncMark_) && !bodyFieldsDiffer(rb)) return true;
    return bodyMatches(rb, e);
  }
  static bool bodyFieldsDiffer(const RigidBody& rb) {
    return static_cast<int>(rb.bodyType) != rb.syncType_ || rb.mass != rb.syncMass_ ||
           rb.gravityScale != rb.syncGravityScale_ || rb.linearDamping != rb.syncLinearDamping_ ||
           rb.angularDamping != rb.syncAngularDamping_ ||
           rb.fixedRotation != rb.syncFixedRotation_ || rb.bullet != rb.syncBullet_;
  }
  /// The full compare: the object's transform and parent chain too.
  bool bodyMatches(const RigidBody& rb, const detail::BodySync& e) const {
    const SceneObject& o = *e.object;
    const Vec3 p = o.localPosition();
    const Vec3 scale = o.localScale();
    if (o.parent() != e.parent || p.x != e.px || p.y != e.py || o.localRotation() != e.rot ||
        scale.x != e.sx || scale.y != e.sy || bodyFieldsDiffer(rb)) {
      return false;
    }
    if (e.parent == nullptr) return true;
    if (!e.up.same(*e.parent, true)) return false;
    return e.up.grand == nullptr || !bodyWatchChanged(rb);
  }
  static bool bodyWatchChanged(const RigidBody& rb);
  /// Fixed-size compares, which the compiler turns into a load or two.
  static bool samePlainBytes(const detail::ColliderSync& e) {
    switch (e.shapeBytes) {
      case 4:
        return std::memcmp(e.shapeData, e.shapeCopy.data(), 4) == 0;
      case 8:
        return std::memcmp(e.shapeData, e.shapeCopy.data(), 8) == 0;
      case 12:
        return std::memcmp(e.shapeData, e.shapeCopy.data(), 12) == 0;
      default:
        return std::memcmp(e.shapeData, e.shapeCopy.data(), e.shapeBytes) == 0;
    }
  }
  void rememberSync(RigidBody& rb);
  /// Colliders on the body's object and below that belong to it now: move them over.
  void adoptColliders(RigidBody& rb);
  /// The body goes away: its colliders find another body (or their own static one).
  void releaseColliders(RigidBody& rb);

  // ---- joints (Joint.cpp) ----
  void syncJoint(Joint& j);
  /// The joint's fields, as for colliders and bodies; its state, read through a pointer in the
  /// joint, is asked for a few entries later.
  static void prefetchJoint(const Component& j) {
    const auto* fields = reinterpret_cast<const char*>(&j);
    __builtin_prefetch(fields);
    __builtin_prefetch(fields + 64);
    __builtin_prefetch(fields + 128);
  }
  void destroyJoint(Joint& j);
  void removeJoint(Joint& j);

  // ---- events ----
  void queue(detail::ContactEvent::Kind kind, Collider* a, Collider* b, b2Contact* contact);
  void deliver(const detail::ContactEvent& e);
  void deliverSide(const detail::ContactEvent& e, bool sideA);
  /// A collider is being destroyed: hand out its pending events while it is still in memory.
  void flushEventsOf(const Collider& c);
  /// A collider's memory goes: no record may point to it any more.
  void forget(const Collider& c);

  // ---- queries (PhysicsQueries.cpp) ----
  /// Whether a query with this mask sees the collider.
  bool accepts(const Collider& c, LayerMask mask, bool hitTriggers) const;
  static const detail::ColliderState* stateOf(const Collider& c) { return c.state_.get(); }
  static b2Joint* constraintOf(const Joint& j);

  // ---- helpers ----
  /// Wakes the bodies in contact with `body`, so that they notice a change.
  static void wakeTouching(b2Body* body);
  /// Wakes the sleeping bodies whose shapes overlap the bounds of this body's shapes.
  void wakeOverlapping(b2Body* body);
  /// Asks Box2D to look for new pairs at the next step (after a refilter).
  void findNewContactsSoon(b2Body* body);
  void logWarning(const std::string& line);
};

}  // namespace engine
