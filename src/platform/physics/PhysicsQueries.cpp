// Queries against the physics world (overlaps, rays, segments) and the debug view. Box2D's
// broad phase finds the candidates; the exact pieces of each collider decide, so touching counts
// and Box2D's collision skin around polygons does not.

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "platform/core/Scene.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsInternals.h"

namespace engine {

namespace {

Collider* colliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

/// A query shape in world coordinates.
struct QueryShape {
  detail::ExactPart part;
  b2AABB box;
};

QueryShape pointShape(Vec2 p) {
  QueryShape q;
  q.part.v[0] = toB2(p);
  q.part.count = 1;
  q.box.lowerBound = toB2(p);
  q.box.upperBound = toB2(p);
  return q;
}

QueryShape circleShape(Vec2 c, float r) {
  QueryShape q = pointShape(c);
  q.part.radius = std::max(r, 0.0f);
  q.box.lowerBound = toB2(c) - b2Vec2(q.part.radius, q.part.radius);
  q.box.upperBound = toB2(c) + b2Vec2(q.part.radius, q.part.radius);
  return q;
}

QueryShape boxShape(Vec2 c, Vec2 size, float angle) {
  QueryShape q;
  const Vec2 h{0.5f * std::fabs(size.x), 0.5f * std::fabs(size.y)};
  const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  q.part.count = 4;
  q.box.lowerBound = {b2_maxFloat, b2_maxFloat};
  q.box.upperBound = {-b2_maxFloat, -b2_maxFloat};
  for (std::size_t i = 0; i < 4; ++i) {
    const b2Vec2 w = toB2(c + rotate(corners[i], angle));
    q.part.v[i] = w;
    q.box.lowerBound = b2Min(q.box.lowerBound, w);
    q.box.upperBound = b2Max(q.box.upperBound, w);
  }
  return q;
}

QueryShape capsuleShape(Vec2 c, Vec2 size, CapsuleDirection direction, float angle) {
  const Vec2 full{std::fabs(size.x), std::fabs(size.y)};
  const bool vertical = direction == CapsuleDirection::Vertical;
  const float radius = 0.5f * (vertical ? full.x : full.y);
  const float half = std::max(0.5f * (vertical ? full.y : full.x) - radius, 0.0f);
  const Vec2 axis = rotate(vertical ? Vec2{0.0f, 1.0f} : Vec2{1.0f, 0.0f}, angle) * half;
  QueryShape q;
  q.part.v[0] = toB2(c - axis);
  q.part.v[1] = toB2(c + axis);
  q.part.count = 2;
  q.part.radius = radius;
  q.box.lowerBound = b2Min(q.part.v[0], q.part.v[1]) - b2Vec2(radius, radius);
  q.box.upperBound = b2Max(q.part.v[0], q.part.v[1]) + b2Vec2(radius, radius);
  return q;
}

}  // namespace

/// Collects the colliders whose exact shape overlaps a query shape. A first-hit query (the ground
/// tests of every frame) keeps no lists: it stops at the first collider that overlaps, and a
/// collider of several fixtures tested twice on the way only costs a second look.
struct OverlapQuery : b2QueryCallback {
  const Physics& physics;
  const QueryShape& shape;
  LayerMask mask;
  bool firstOnly;
  Collider* firstHit = nullptr;
  std::vector<Collider*> found;
  std::vector<const Collider*> tested;

  OverlapQuery(const Physics& p, const QueryShape& s, LayerMask m, bool first)
      : physics(p), shape(s), mask(m), firstOnly(first) {}

  bool ReportFixture(b2Fixture* fixture) override {
    Collider* c = colliderOf(fixture);
    if (c == nullptr || !physics.impl().accepts(*c, mask, physics.queriesHitTriggers)) return true;
    if (firstOnly) {
      if (!overlaps(*c)) return true;
      firstHit = c;
      return false;
    }
    if (std::find(tested.begin(), tested.end(), c) != tested.end()) return true;
    tested.push_back(c);
    if (overlaps(*c)) found.push_back(c);
    return true;
  }

  bool overlaps(const Collider& c) const {
    b2Transform identity;
    identity.SetIdentity();
    const detail::ColliderState& state = *Physics::Impl::stateOf(c);
    const b2Transform& xf = state.body->GetTransform();
    for (const detail::ExactPart& part : state.parts) {
      if (detail::partsOverlap(part, xf, shape.part, identity)) return true;
    }
    return false;
  }
};

bool Physics::Impl::accepts(const Collider& c, LayerMask mask, bool hitTriggers) const {
  return c.state_ && c.state_->body != nullptr && mask.contains(c.object().layer()) &&
         (hitTriggers || !c.isTrigger()) && c.object().activeInHierarchy();
}

namespace {

/// The query's box as the broad-phase walk takes it (touching counts).
b2AABB searchBox(const QueryShape& shape) {
  b2AABB box = shape.box;
  const b2Vec2 margin(b2_linearSlop, b2_linearSlop);
  box.lowerBound -= margin;
  box.upperBound += margin;
  return box;
}

void runQuery(const Physics& physics, OverlapQuery& query) {
  physics.impl().world.QueryAABB(&query, searchBox(query.shape));
}

std::vector<Collider*> overlap(const Physics& physics, const QueryShape& shape, LayerMask mask) {
  OverlapQuery query(physics, shape, mask, false);
  runQuery(physics, query);
  return std::move(query.found);
}

Collider* first(const Physics& physics, const QueryShape& shape, LayerMask mask) {
  OverlapQuery query(physics, shape, mask, true);
  runQuery(physics, query);
  return query.firstHit;
}

}  // namespace

namespace {

bool reports(const Physics& physics, const Collider& c, const QueryShape& shape, LayerMask mask) {
  // As the queries see it: accepted, and in the broad phase (a body switched off is not).
  if (!physics.impl().accepts(c, mask, physics.queriesHitTriggers)) return false;
  if (!Physics::Impl::stateOf(c)->body->IsEnabled()) return false;
  return OverlapQuery(physics, shape, mask, true).overlaps(c);
}

// Below this many colliders on the mask's layers, a yes-or-no query tests them one by one.
constexpr std::size_t kFewColliders = 16;

/// Calls `f` with the list of colliders of each layer in the mask, lowest layer first: only the
/// mask's bits are visited (a query looks at one or two layers of sixteen).
template <class F>
void forEachLayerList(const Physics::Impl& impl, LayerMask mask, F&& f) {
  constexpr std::uint32_t kLayers = std::tuple_size_v<decltype(impl.layerColliders)>;
  for (std::uint32_t bits = mask.bits & ((1u << kLayers) - 1u); bits != 0; bits &= bits - 1u)
    f(impl.layerColliders[static_cast<std::size_t>(std::countr_zero(bits))]);
}

std::size_t collidersOnMask(const Physics::Impl& impl, LayerMask mask) {
  std::size_t n = 0;
  forEachLayerList(impl, mask, [&](const std::vector<Collider*>& list) { n += list.size(); });
  return n;
}

// Whether one of the collider's fixtures has its box in the broad phase across `box`: the cheap
// test the walk makes before the exact one. Only for a body switched on: a switched-off body's
// fixtures have no place in the broad phase, and so no box.
bool inBroadPhaseBox(const Collider& c, const b2AABB& box) {
  for (b2Fixture* f : Physics::Impl::stateOf(c)->fixtures) {
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
      if (b2TestOverlap(f->GetAABB(child), box)) return true;
  }
  return false;
}

// A collider that first() could find: on few colliders, the first on the mask's layers whose
// broad-phase box meets the query's and that the query reports. The walk asks the same of the
// same colliders, so the two find nothing in the same cases.
Collider* anyOverlapping(const Physics& physics, const QueryShape& shape, LayerMask mask) {
  const Physics::Impl& impl = physics.impl();
  if (collidersOnMask(impl, mask) > kFewColliders) return first(physics, shape, mask);
  const b2AABB box = searchBox(shape);
  Collider* found = nullptr;
  forEachLayerList(impl, mask, [&](const std::vector<Collider*>& list) {
    for (Collider* c : list) {
      if (found) return;
      // The box first: it turns most colliders away without a look at their objects.
      if (!Physics::Impl::stateOf(*c)->body->IsEnabled() || !inBroadPhaseBox(*c, box)) continue;
      if (reports(physics, *c, shape, mask)) found = c;
    }
  });
  return found;
}

}  // namespace

Collider* Physics::overlapPoint(Vec2 point, LayerMask mask) const {
  return first(*this, pointShape(point), mask);
}
std::vector<Collider*> Physics::overlapPointAll(Vec2 point, LayerMask mask) const {
  return overlap(*this, pointShape(point), mask);
}
Collider* Physics::overlapCircle(Vec2 center, float radius, LayerMask mask) const {
  return first(*this, circleShape(center, radius), mask);
}
std::vector<Collider*> Physics::overlapCircleAll(Vec2 center, float radius, LayerMask mask) const {
  return overlap(*this, circleShape(center, radius), mask);
}
Collider* Physics::overlapBox(Vec2 center, Vec2 size, float angle, LayerMask mask) const {
  return first(*this, boxShape(center, size, angle), mask);
}
std::vector<Collider*> Physics::overlapBoxAll(Vec2 center, Vec2 size, float angle,
                                              LayerMask mask) const {
  return overlap(*this, boxShape(center, size, angle), mask);
}
Collider* Physics::overlapCapsule(Vec2 center, Vec2 size, CapsuleDirection direction, float angle,
                                  LayerMask mask) const {
  return first(*this, capsuleShape(center, size, direction, angle), mask);
}
std::vector<Collider*> Physics::overlapCapsuleAll(Vec2 center, Vec2 size,
                                                  CapsuleDirection direction, float angle,
                                                  LayerMask mask) const {
  return overlap(*this, capsuleShape(center, size, direction, angle), mask);
}

Collider* Physics::anyOverlapCircle(Vec2 center, float radius, LayerMask mask) const {
  return anyOverlapping(*this, circleShape(center, radius), mask);
}
Collider* Physics::anyOverlapCapsule(Vec2 center, Vec2 size, CapsuleDirection direction,
                                     float angle, LayerMask mask) const {
  return anyOverlapping(*this, capsuleShape(center, size, direction, angle), mask);
}

bool Physics::overlapsCircle(const Collider& collider, Vec2 center, float radius,
                             LayerMask mask) const {
  return reports(*this, collider, circleShape(center, radius), mask);
}
bool Physics::overlapsCapsule(const Collider& collider, Vec2 center, Vec2 size,
                              CapsuleDirection direction, float angle, LayerMask mask) const {
  return reports(*this, collider, capsuleShape(center, size, direction, angle), mask);
}

// ---- casts ----

/// Every collider a segment meets, with the exact entry point.
struct CastQuery {
  const Physics& physics;
  LayerMask mask;
  b2Vec2 p1, d;
  float length;
  std::vector<RaycastHit> hits;
  /// Keeps only the nearest hit, in `nearest`, and no list (the single-hit casts, which run
  /// every frame for sight lines, allocate nothing).
  bool nearestOnly = false;
  /// Ends the walk at the first hit (a yes-or-no cast); `nearest` holds only that hit's collider.
  bool anyOnly = false;
  RaycastHit nearest;

  CastQuery(const Physics& p, LayerMask m, b2Vec2 start, b2Vec2 delta)
      : physics(p), mask(m), p1(start), d(delta), length(delta.Length()) {}

  bool seen(const Collider* c) const {
    return std::any_of(hits.begin(), hits.end(),
                       [&](const RaycastHit& h) { return h.collider == c; });
  }

  void test(Collider& c) {
    const detail::ColliderState& state = *Physics::Impl::stateOf(c);
    const b2Transform& xf = state.body->GetTransform();
    const b2Vec2 localStart = b2MulT(xf, p1);
    const b2Vec2 localDelta = b2MulT(xf.q, d);
    if (anyOnly) {
      // A yes-or-no cast keeps only which collider answered: no entry point, no normal.
      for (const detail::ExactPart& part : state.parts) {
        if (detail::segmentMeetsPart(part, localStart, localDelta)) {
          nearest.collider = &c;
          return;
        }
      }
      return;
    }
    bool hit = false;
    float best = 2.0f;
    b2Vec2 normal;
    for (const detail::ExactPart& part : state.parts) {
      float t = 0.0f;
      b2Vec2 n;
      if (detail::raycastPart(part, localStart, localDelta, t, n) && t < best) {
        best = t;
        normal = n;
        hit = true;
      }
    }
    if (!hit) return;
    RaycastHit h;
    h.collider = &c;
    h.point = fromB2(p1 + best * d);
    h.normal = fromB2(b2Mul(xf.q, normal));
    h.distance = best * length;
    h.fraction = best;
    if (!nearestOnly) {
      hits.push_back(h);
    } else if (!nearest.collider || h.distance < nearest.distance) {
      nearest = h;
    }
  }

  /// A fixture of `c` that Box2D's shape test hits. The walk goes on (the exact entry decides,
  /// not Box2D's order), unless a yes-or-no cast has its answer.
  float report(Collider& c) {
    if (nearestOnly || !seen(&c)) test(c);
    return anyOnly && nearest.collider != nullptr ? 0.0f : 1.0f;
  }
};

namespace {

/// Walks Box2D's broad phase along the segment as b2World::RayCast does: the same fixtures in
/// the same order, each tested with Box2D's own shape cast before the exact test. What differs
/// is the order of the two cheap questions: whether the query sees the fixture's collider at all
/// (its layer in the mask, a trigger seen, its object active) is asked first, so a fixture the
/// mask leaves out (most of them, for a sight line looking for the character) costs no shape
/// cast. The ray is never shortened (every hit returns 1 or ends the walk), so leaving out a
/// fixture changes nothing for the others.
struct CastWalk {
  const b2BroadPhase& broadPhase;
  CastQuery& query;

  float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
    b2Fixture* fixture = proxy->fixture;
    Collider* c = colliderOf(fixture);
    const Physics& physics = query.physics;
    if (c == nullptr || !physics.impl().accepts(*c, query.mask, physics.queriesHitTriggers))
      return -1.0f;
    b2RayCastOutput output;
    if (!fixture->RayCast(&output, input, proxy->childIndex)) return -1.0f;
    return query.report(*c);
  }
};

/// The query's whole segment as Box2D's casts take it.
b2RayCastInput segmentOf(const CastQuery& query) {
  b2RayCastInput input;
  input.p1 = query.p1;
  input.p2 = query.p1 + query.d;
  input.maxFraction = 1.0f;
  return input;
}

/// Runs the query along its segment, which must have a length.
void walk(const Physics& physics, CastQuery& query) {
  const b2BroadPhase& broadPhase = physics.impl().world.GetContactManager().m_broadPhase;
  CastWalk walker{broadPhase, query};
  broadPhase.RayCast(&walker, segmentOf(query));
}

std::vector<RaycastHit> cast(const Physics& physics, Vec2 start, Vec2 end, LayerMask mask) {
  const b2Vec2 p1 = toB2(start), delta = toB2(end - start);
  CastQuery query(physics, mask, p1, delta);
  if (physics.queriesStartInColliders) {
    Vec2 back = (end - start).normalized();
    for (Collider* c : physics.overlapPointAll(start, mask)) {
      RaycastHit h;
      h.collider = c;
      h.point = start;
      h.normal = -back;
      query.hits.push_back(h);
    }
  }
  if (delta.LengthSquared() > 0.0f) walk(physics, query);
  std::stable_sort(
      query.hits.begin(), query.hits.end(),
      [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return std::move(query.hits);
}

// The nearest hit of cast() without the list. A cast starting inside colliders reports the first
// of them, at distance 0, as cast() sorts it first.
RaycastHit castNearest(const Physics& physics, Vec2 start, Vec2 end, LayerMask mask) {
  if (physics.queriesStartInColliders) {
    if (Collider* c = physics.overlapPoint(start, mask)) {
      RaycastHit h;
      h.collider = c;
      h.point = start;
      h.normal = -(end - start).normalized();
      return h;
    }
  }
  const b2Vec2 p1 = toB2(start), delta = toB2(end - start);
  CastQuery query(physics, mask, p1, delta);
  query.nearestOnly = true;
  if (delta.LengthSquared() > 0.0f) walk(physics, query);
  return query.nearest;
}

// Whether the cast meets one of the colliders on the mask's layers, each asked as the broad-phase
// walk asks its fixtures: seen by the query, in the broad phase (its body switched on), hit by
// Box2D's shape cast of one of its fixtures, then the exact test. The walk would reach every
// such fixture: a shape that the segment hits lies well inside its fixture's box in the tree.
bool castAnyOnLayers(const Physics& physics, CastQuery& query) {
  const Physics::Impl& impl = physics.impl();
  const b2RayCastInput input = segmentOf(query);
  forEachLayerList(impl, query.mask, [&](const std::vector<Collider*>& list) {
    for (Collider* c : list) {
      if (query.nearest.collider != nullptr) return;
      if (!impl.accepts(*c, query.mask, physics.queriesHitTriggers)) continue;
      const detail::ColliderState& state = *Physics::Impl::stateOf(*c);
      if (!state.body->IsEnabled()) continue;
      const bool boxHit =
          std::any_of(state.fixtures.begin(), state.fixtures.end(), [&](b2Fixture* f) {
            b2RayCastOutput output;
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
              if (f->RayCast(&output, input, child)) return true;
            }
            return false;
          });
      if (boxHit) query.test(*c);
    }
  });
  return query.nearest.collider != nullptr;
}

// Whether castNearest() would find a hit: the same questions, ending at the first yes.
bool castAny(const Physics& physics, Vec2 start, Vec2 end, LayerMask mask) {
  if (physics.queriesStartInColliders && anyOverlapping(physics, pointShape(start), mask))
    return true;
  const b2Vec2 p1 = toB2(start), delta = toB2(end - start);
  if (!(delta.LengthSquared() > 0.0f)) return false;
  CastQuery query(physics, mask, p1, delta);
  query.nearestOnly = true;
  query.anyOnly = true;
  if (collidersOnMask(physics.impl(), mask) <= kFewColliders)
    return castAnyOnLayers(physics, query);
  walk(physics, query);
  return query.nearest.collider != nullptr;
}

Vec2 castEnd(Vec2 origin, Vec2 direction, float distance) {
  const float length = std::clamp(distance, 0.0f, Physics::kMaxCastDistance);
  return origin + direction.normalized() * length;
}

}  // namespace

RaycastHit Physics::raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) const {
  return castNearest(*this, origin, castEnd(origin, direction, distance), mask);
}

std::vector<RaycastHit> Physics::raycastAll(Vec2 origin, Vec2 direction, float distance,
                                            LayerMask mask) const {
  return cast(*this, origin, castEnd(origin, direction, distance), mask);
}

RaycastHit Physics::linecast(Vec2 start, Vec2 end, LayerMask mask) const {
  return castNearest(*this, start, end, mask);
}

bool Physics::linecastAny(Vec2 start, Vec2 end, LayerMask mask) const {
  return castAny(*this, start, end, mask);
}

std::vector<RaycastHit> Physics::linecastAll(Vec2 start, Vec2 end, LayerMask mask) const {
  return cast(*this, start, end, mask);
}

// ---- debug view ----

void Physics::debugDraw(DebugDrawSink& sink) const {
  for (const Collider* c : impl_->colliders) {
    const detail::ColliderState& s = *Impl::stateOf(*c);
    if (s.body == nullptr || !s.body->IsEnabled()) continue;
    DebugShapeStyle style;
    style.kind = c->isTrigger() ? DebugShapeStyle::Kind::Trigger : DebugShapeStyle::Kind::Solid;
    style.awake = s.body->IsAwake();
    style.tag = c->object().tag();
    const b2Transform& xf = s.body->GetTransform();
    for (const detail::ExactPart& part : s.parts) {
      const Vec2 a = fromB2(b2Mul(xf, part.v[0]));
      if (part.count == 1) {
        sink.circle(a, part.radius, style);
      } else if (part.count == 2 && part.radius <= 0.0f) {
        sink.segment(a, fromB2(b2Mul(xf, part.v[1])), style);
      } else if (part.count == 2) {
        // A capsule outline: two half circles joined by straight sides.
        const Vec2 b = fromB2(b2Mul(xf, part.v[1]));
        const float base = std::atan2(b.y - a.y, b.x - a.x) * kRadToDeg;
        constexpr int kArc = 8;
        std::vector<Vec2> outline;
        for (int i = 0; i <= kArc; ++i) {
          outline.push_back(b + rotate({part.radius, 0.0f}, base - 90.0f + 180.0f * i / kArc));
        }
        for (int i = 0; i <= kArc; ++i) {
          outline.push_back(a + rotate({part.radius, 0.0f}, base + 90.0f + 180.0f * i / kArc));
        }
        sink.polygon(outline, style);
      } else {
        std::array<Vec2, b2_maxPolygonVertices> pts;
        for (int i = 0; i < part.count; ++i) {
          pts[static_cast<std::size_t>(i)] = fromB2(b2Mul(xf, part.v[static_cast<std::size_t>(i)]));
        }
        sink.polygon(std::span<const Vec2>(pts.data(), static_cast<std::size_t>(part.count)),
                     style);
      }
    }
  }
  DebugShapeStyle jointStyle;
  jointStyle.kind = DebugShapeStyle::Kind::Joint;
  for (const Joint* j : impl_->joints) {
    b2Joint* joint = Impl::constraintOf(*j);
    if (joint == nullptr) continue;
    const Vec2 anchorA = fromB2(joint->GetAnchorA()), anchorB = fromB2(joint->GetAnchorB());
    jointStyle.awake = joint->GetBodyB()->IsAwake();
    if (joint->GetBodyA() != impl_->ground) {
      sink.segment(fromB2(joint->GetBodyA()->GetPosition()), anchorA, jointStyle);
    }
    sink.segment(anchorA, anchorB, jointStyle);
    sink.segment(anchorB, fromB2(joint->GetBodyB()->GetPosition()), jointStyle);
  }
}

}  // namespace engine
