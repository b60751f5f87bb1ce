#pragma once

// Private to the physics sources: the Box2D world behind Physics, the state each physics component
// keeps while it is in the world, and the small geometry helpers they share. Nothing outside
// src/platform/ includes this header.

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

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
  /// Whether the object's parent chain holds the same objects as when last captured (whatever
  /// their poses): false for a chain too deep to have been kept.
  bool sameChain(const SceneObject& object) const {
    if (depth_ < 0 || depth_ > kLevels) return false;
    int i = 0;
    for (const SceneObject* o = &object; o != nullptr; o = o->parent(), ++i) {
      if (i >= depth_ || levels_[static_cast<std::size_t>(i)].object != o) return false;
    }
    return i == depth_;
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
  blockpool::PoolVector<ExactPart> parts;  // swapped with a collider's own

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

  /// Whether every vertex and radius is finite and within kReach of the body's origin. The data
  /// rules hold each value in bounds, but scales multiply down a chain of parents: a shape beyond
  /// this is left out rather than handed to Box2D.
  bool withinReach() const;
  static constexpr float kReach = 1e7f;
};

/// A shape's mass data at density 1 with the inertia about its own centroid (edges: none).
b2MassData centredMass(const b2Shape& shape);

/// The distance from a point (in the part's frame) to a part; 0 inside or on it.
float distanceToPart(const ExactPart& part, b2Vec2 point);
/// Whether two parts, placed by their transforms, overlap or touch.
bool partsOverlap(const ExactPart& a, const b2Transform& xa, const ExactPart& b,
                  const b2Transform& xb);
/// Where the segment p1 + t * d, t in [0, 1], first enters the part (in the part's frame):
/// t and the outward normal there. A segment that starts inside does not hit.
bool raycastPart(const ExactPart& part, b2Vec2 p1, b2Vec2 d, float& t, b2Vec2& normal);
/// Whether raycastPart() hits: the same tests, ending at the first piece of a capsule that is
/// hit (a yes-or-no cast needs no entry point).
bool segmentMeetsPart(const ExactPart& part, b2Vec2 p1, b2Vec2 d);

/// Whether the points all lie within the weld distance of one point, or of one line: such an
/// outline has no area (the data rules refuse it).
bool allOnePoint(std::span<const Vec2> points);
bool allOnOneLine(std::span<const Vec2> points);

/// Whether a point cloud is a convex polygon (either winding).
bool isConvex(std::span<const b2Vec2> points);
/// The convex hull, counter-clockwise, with near-duplicate points merged.
std::vector<b2Vec2> convexHull(std::span<const b2Vec2> points);

/// A static body at the world's origin that holds the fixtures of several static colliders
/// (siblings under one parent, in world coordinates), so that a level of a thousand static
/// shapes is a few bodies to Box2D instead of a thousand. It holds at most kFixtures fixtures:
/// Box2D finds a fixture to destroy by walking its body's list, and that walk stays short.
struct SharedStatic {
  static constexpr int kFixtures = 64;
  b2Body* body = nullptr;
  const SceneObject* parent = nullptr;  // the key it was opened under
  int fixtures = 0;
  int members = 0;  // colliders on it; the body goes with the last
  int index = -1;   // in Impl::sharedStatics
};

/// A collider's state while it is in the world. It and its lists come from the scene block pool,
/// as the components do: a scene's end frees thousands of them.
struct ColliderState {
  static void* operator new(std::size_t size) { return blockpool::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    blockpool::release(block, size);
  }
  int index = -1;                  // in Impl::colliders
  b2Body* body = nullptr;          // its RigidBody's body, its own static body or a shared one
  RigidBody* rigid = nullptr;      // null when static
  bool ownsBody = false;           // the body is this collider's own static body
  SharedStatic* shared = nullptr;  // the shared static body its fixtures sit on
  // Code moved the static collider once: it keeps a body of its own from then on, which follows
  // the object without rebuilding its fixtures.
  bool movedByCode = false;
  blockpool::PoolVector<b2Fixture*> fixtures;
  // Each fixture's mass at density 1 (centredMass), in the order of `fixtures`: worked out when
  // the shape is built, so that summing a body's mass after one of its shapes moved does not
  // recompute the shapes that stayed.
  blockpool::PoolVector<b2MassData> masses;
  blockpool::PoolVector<ExactPart> parts;  // body coordinates
  Placement placement;                     // as built
  int fullLevels = 0;            // chain levels between the collider's object and the body's
  PoseWatch watch;               // the collider's object chain (shape placement, own body pose)
  std::uint64_t bodiesSeen = 0;  // Impl::bodyChanges when its body was last resolved
  Vec2 bodyPos;                  // own static body: the object's pose it was placed at
  float bodyRot = 0.0f;
  int layer = 0;
  int listedLayer = -1;  // the layer whose list in Impl::layerColliders holds it; -1: none
  int listedAt = -1;     // its index in that list
};

struct BodyState {
  Physics::Impl* phys = nullptr;
  int index = -1;  // in Impl::bodies
  b2Body* body = nullptr;
  PoseWatch watch;
  Vec2 syncedPos;  // world pose last pushed or written back
  float syncedRot = 0.0f;
  std::vector<Collider*> colliders;  // the colliders whose fixtures sit on the body
};

struct JointState {
  Physics::Impl* phys = nullptr;
  int index = -1;  // in Impl::joints
  b2Joint* joint = nullptr;
  bool dirty = true;    // (re)create before the next step
  bool queued = false;  // in Impl::jointsToSync
  bool warned = false;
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
  /// Listeners, sleeping and the ground body of a new world.
  void attachWorld();

  Scene& scene;
  b2World world;
  b2Body* ground = nullptr;  // the fixed end of joints with no connected body

  // Every RigidBody that has a Box2D body, with what the write-back after each step reads, so
  // that it goes from one entry to the next without looking into the component.
  struct BodyEntry {
    RigidBody* rb;
    b2Body* body;
    SceneObject* object;
    detail::BodyState* state;
  };
  std::vector<BodyEntry> bodies;
  std::vector<Collider*> colliders;  // every collider in the world
  // The colliders by layer (their state's layer, which follows the object's at once): a
  // yes-or-no cast for a layer with few colliders (a sight line looking for the character) tests
  // those instead of walking the broad phase along the whole segment.
  std::array<std::vector<Collider*>, 16> layerColliders;
  /// Puts the collider on the list of its state's layer (off the one it was on).
  void listOnLayer(Collider& c);
  void unlistFromLayer(Collider& c);
  // Counts the bodies made and taken away: a collider whose chain of objects is the same as when
  // its body was resolved, with no body made or gone since, still belongs to the same one.
  std::uint64_t bodyChanges = 0;
  std::vector<b2MassData> massScratch;  // RigidBody::applyMass's list of its shapes' masses
  std::vector<Joint*> joints;           // every enabled joint

  // States of colliders and joints that were turned off, kept for the next one turned on (with
  // their containers' room), and the shapes of the collider being built: turning a pooled object
  // off and on again allocates nothing.
  std::vector<std::unique_ptr<detail::ColliderState>> spareColliderStates;
  std::vector<std::unique_ptr<detail::JointState>> spareJointStates;
  detail::ShapeBuild shapeScratch;
  std::vector<Collider*> releasing;  // lent to releaseColliders
  std::unique_ptr<detail::ColliderState> takeColliderState();
  std::unique_ptr<detail::JointState> takeJointState();

  // The objects that have a collider or a body in the world, each with a sync mark: the objects'
  // transform setters (for their whole subtree), their layer and the physics components' setters
  // raise it, and the step looks only at the objects whose mark is up.
  struct WatchedObject {
    SceneObject* object = nullptr;  // null for a free slot
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
  };
  std::vector<WatchedObject> watched;  // by slot
  std::vector<std::uint8_t> marks;     // by slot, whole words; the objects point into it
  std::vector<int> freeSlots;
  /// The object's slot, or -1 when it has none: read from where its sync mark points. (A map
  /// from object to slot cost a hash look-up with a cache miss for every collider that came and
  /// went, which grew with the scene.)
  int slotOf(const SceneObject& o) const {
    const std::uint8_t* mark = o.syncMark();
    return mark == nullptr ? -1 : static_cast<int>(mark - marks.data());
  }
  std::vector<int> raisedSlots;  // scratch of the sync
  /// The object's entry (made on first use), its mark raised.
  WatchedObject& watchObject(SceneObject& o);
  void unwatchCollider(Collider& c);
  void unwatchBody(RigidBody& rb);
  /// Frees the object's slot once no component uses it.
  void releaseSlotIfUnused(int slot);
  /// Joints whose settings changed or that wait for a body: looked at before the next step.
  std::vector<Joint*> jointsToSync;
  std::vector<Joint*> jointsSyncing;  // scratch of the sync
  void queueJoint(Joint& j);

  struct PairState {
    int count = 0;  // touching fixture contacts between the two colliders
    bool trigger = false;
    // One side's fixtures are being made again (a static shape leaving its shared body): the
    // contact lives on if the new fixtures touch within the next step, and ends after it if not.
    bool carried = false;
  };
  using PairMap = std::unordered_map<detail::PairKey, PairState, detail::PairHash>;
  PairMap touching;
  /// Nodes of pairs that stopped touching, kept for the next pairs that start: contacts begin
  /// and end all the time (a creature's patrol, shots landing), and should not allocate.
  std::vector<PairMap::node_type> spareNodes;
  int pairEntriesMade = 0;  // nodes made because none was spare
  /// Scratch of adoptColliders.
  std::vector<Collider*> adoptScratch;
  /// The pair of `key`, made when it is new (`added`).
  PairMap::iterator pairOf(const detail::PairKey& key, bool& added);
  /// Drops a pair, keeping the colliders' counts of pairs.
  void erasePair(PairMap::iterator it);
  std::vector<detail::PairKey> ignoredPairs;
  std::vector<detail::ContactEvent> events;
  int undelivered = 0;      // events not done yet
  bool delivering = false;  // deliverEvents walks the list
  /// Marks an event handed out (or dropped).
  void markDone(detail::ContactEvent& e);
  std::vector<detail::PairKey> carriedPairs;  // pairs to settle after the step
  // Shared static bodies: every one, and by parent the one that still has room.
  std::vector<std::unique_ptr<detail::SharedStatic>> sharedStatics;
  std::unordered_map<const SceneObject*, detail::SharedStatic*> openShared;
  // The whole world goes (the scene is destroyed): components leaving it skip Box2D, whose
  // world frees everything at once, and send no events.
  bool tearingDown = false;
  const Collider* flushing = nullptr;  // the collider whose events are handed out at its end
  std::vector<Joint*> jointScratch;
  int breakableJoints = 0;  // enabled joints with a break force, so the check can be skipped
  /// Read by the components' links: false once the world is gone.
  std::shared_ptr<Lifetime> alive = std::make_shared<Lifetime>();

  struct WriteBack {
    SceneObject* object;
    detail::BodyState* state;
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
  /// The collider's shape, or none (with one error line) when it is out of reach.
  /// The shapes reshape() builds, kept between calls so that their room is reused.
  detail::ShapeBuild reshapeScratch;
  void buildWithinReach(const Collider& c, const detail::Placement& placement,
                        detail::ShapeBuild& out);
  /// Removes its fixtures (and its own static body).
  void detach(Collider& c);
  /// Makes the fixtures of the built shapes on the collider's body.
  void createFixtures(Collider& c, detail::ShapeBuild& build);
  /// Builds a static collider's fixtures on the shared body of its parent.
  void attachShared(Collider& c);
  detail::SharedStatic& sharedBodyFor(const SceneObject* parent, int fixtures);
  void releaseShared(detail::SharedStatic& shared, int fixtures);
  /// Makes the collider's fixtures again with its contacts carried over: a contact that still
  /// touches after the next step sends no events, one that does not ends then.
  void rebuildCarrying(Collider& c);
  void settleCarriedPairs();
  /// A static collider's pose in the world, as its shared body's placement.
  static detail::Placement worldPlacementOf(const SceneObject& o);
  /// Rebuilds the shape at `placement` (`levels` between the object and its body) in place when
  /// the fixture layout allows (contacts survive), else anew.
  void reshape(Collider& c, const detail::Placement& placement, int levels);
  /// The mass at density 1 of a collider's fixture, as worked out when its shape was built.
  static b2MassData shapeMassOf(const b2Fixture& f);
  /// Brings the collider's fixtures up to date with its settings, transform chain and layer.
  void syncCollider(Collider& c);
  void moveOwnBody(Collider& c);
  void updateMaterial(Collider& c);
  bool collidersShouldCollide(const Collider& a, const Collider& b) const;
  void refilter(Collider& c);

  // ---- bodies (RigidBody.cpp) ----
  /// Brings the body up to date with its settings and its object's pose.
  void syncBody(RigidBody& rb);
  /// Colliders on the body's object and below that belong to it now: move them over.
  void adoptColliders(RigidBody& rb);
  void adoptCollider(RigidBody& rb, Collider* c);
  /// The body goes away: its colliders find another body (or their own static one).
  void releaseColliders(RigidBody& rb);

  // ---- joints (Joint.cpp) ----
  /// Makes the Box2D joint again when its settings changed or it waits for a body.
  void syncJoint(Joint& j);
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
  /// Wakes the bodies in contact with the collider's own fixtures.
  static void wakeTouching(const Collider& c);
  /// Wakes the sleeping bodies whose shapes overlap these fixtures' bounds.
  void wakeOverlapping(std::span<b2Fixture* const> fixtures);
  /// Wakes the sleeping bodies whose shapes overlap the bounds of this body's shapes.
  void wakeOverlapping(b2Body* body);
  /// Asks Box2D to look for new pairs at the next step (after a refilter).
  void findNewContactsSoon(b2Body* body);
  void logWarning(const std::string& line);
};

}  // namespace engine
