// Geometry shared by the physics sources: the transform-chain watch and the building of collider
// shapes (Box2D fixtures plus the exact convex pieces that queries test).

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/physics/PhysicsInternals.h"

namespace engine::detail {

namespace {

// Sides and radii below this are raised to it: Box2D needs shapes with some area.
constexpr float kMinHalfSize = 0.5f * b2_linearSlop;
// Points closer than this are one point (Box2D welds at half a linear slop).
constexpr float kWeldDistance = b2_linearSlop;
constexpr float kMinArea = 1e-5f;

float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
  return b2Cross(a - o, b - o);
}

float signedArea(std::span<const b2Vec2> p) {
  float area = 0.0f;
  for (std::size_t i = 0; i < p.size(); ++i) area += b2Cross(p[i], p[(i + 1) % p.size()]);
  return 0.5f * area;
}

bool insideTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
  return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
}

// Ear clipping of a simple counter-clockwise polygon into triangles.
std::vector<std::array<b2Vec2, 3>> triangulate(std::vector<b2Vec2> poly) {
  std::vector<std::array<b2Vec2, 3>> out;
  while (poly.size() > 3) {
    const std::size_t n = poly.size();
    bool clipped = false;
    for (std::size_t i = 0; i < n; ++i) {
      const b2Vec2 a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
      if (cross(a, b, c) <= 0.0f) continue;  // reflex or flat corner
      bool empty = true;
      for (std::size_t k = 0; k < n && empty; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        if (insideTriangle(poly[k], a, b, c)) empty = false;
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon: what is left becomes a fan below
  }
  for (std::size_t i = 1; i + 1 < poly.size(); ++i) out.push_back({poly[0], poly[i], poly[i + 1]});
  return out;
}

}  // namespace

// ---- mass ----

// Computed on a copy moved to the origin, so that no precision is lost to the shape's distance
// from the body's origin.
b2MassData centredMass(const b2Shape& shape) {
  b2MassData md{0.0f, {0.0f, 0.0f}, 0.0f};
  switch (shape.GetType()) {
    case b2Shape::e_circle: {
      b2CircleShape c = static_cast<const b2CircleShape&>(shape);
      const b2Vec2 at = c.m_p;
      c.m_p.SetZero();
      c.ComputeMass(&md, 1.0f);
      md.center = at;
      break;
    }
    case b2Shape::e_polygon: {
      b2PolygonShape p = static_cast<const b2PolygonShape&>(shape);
      const b2Vec2 at = p.m_centroid;
      for (int i = 0; i < p.m_count; ++i) p.m_vertices[i] -= at;
      p.m_centroid.SetZero();
      p.ComputeMass(&md, 1.0f);
      md.I -= md.mass * b2Dot(md.center, md.center);  // about the copy's own centroid
      md.center += at;
      break;
    }
    default:  // edges have no area
      break;
  }
  return md;
}

// ---- PoseWatch ----

void PoseWatch::capture(const SceneObject& object) {
  int i = 0;
  const SceneObject* o = &object;
  for (; o != nullptr && i < kLevels; o = o->parent(), ++i) {
    levels_[static_cast<std::size_t>(i)] = read(*o);
  }
  depth_ = o != nullptr ? kLevels + 1 : i;
}

// ---- hulls ----

bool isConvex(std::span<const b2Vec2> p) {
  const std::size_t n = p.size();
  if (n < 3) return false;
  int sign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float c = cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
    if (std::fabs(c) < 1e-9f) continue;
    const int s = c > 0.0f ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return sign != 0;
}

std::vector<b2Vec2> convexHull(std::span<const b2Vec2> points) {
  std::vector<b2Vec2> pts;
  for (const b2Vec2& p : points) {
    const bool near = std::any_of(pts.begin(), pts.end(), [&](const b2Vec2& q) {
      return b2DistanceSquared(p, q) < kWeldDistance * kWeldDistance;
    });
    if (!near) pts.push_back(p);
  }
  if (pts.size() < 3) return pts;
  std::sort(pts.begin(), pts.end(), [](const b2Vec2& a, const b2Vec2& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  // Andrew's monotone chain; collinear points are dropped.
  std::vector<b2Vec2> hull(2 * pts.size());
  std::size_t k = 0;
  for (const b2Vec2& p : pts) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
    hull[k++] = p;
  }
  for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

// ---- ShapeBuild ----

bool ShapeBuild::withinReach() const {
  auto ok = [](float v) { return std::isfinite(v) && std::fabs(v) <= kReach; };
  return std::all_of(parts.begin(), parts.end(), [&](const ExactPart& part) {
    if (!ok(part.radius)) return false;
    for (int i = 0; i < part.count; ++i) {
      const b2Vec2 p = part.v[static_cast<std::size_t>(i)];
      if (!ok(p.x) || !ok(p.y)) return false;
    }
    return true;
  });
}

bool allOnePoint(std::span<const Vec2> points) {
  return std::all_of(points.begin(), points.end(), [&](const Vec2& p) {
    return Vec2::distance(p, points.front()) <= kWeldDistance;
  });
}

bool allOnOneLine(std::span<const Vec2> points) {
  if (points.empty()) return true;
  const Vec2 a = points.front();
  Vec2 b = a;
  for (const Vec2& p : points) {
    if (Vec2::distance(p, a) > Vec2::distance(b, a)) b = p;
  }
  const float length = Vec2::distance(a, b);
  if (length <= kWeldDistance) return true;
  const Vec2 d = (b - a) * (1.0f / length);
  return std::all_of(points.begin(), points.end(), [&](const Vec2& p) {
    const Vec2 r = p - a;
    return std::fabs(r.x * d.y - r.y * d.x) <= kWeldDistance;
  });
}

void ShapeBuild::addCircle(b2Vec2 center, float radius) {
  radius = std::max(radius, kMinHalfSize);
  Shape& s = shapes.emplace_back();
  s.type = b2Shape::e_circle;
  s.circle.m_p = center;
  s.circle.m_radius = radius;
  ExactPart& part = parts.emplace_back();
  part.v[0] = center;
  part.count = 1;
  part.radius = radius;
}

void ShapeBuild::addBox(b2Vec2 center, float halfWidth, float halfHeight, float angleRadians) {
  halfWidth = std::max(halfWidth, kMinHalfSize);
  halfHeight = std::max(halfHeight, kMinHalfSize);
  Shape& s = shapes.emplace_back();
  s.type = b2Shape::e_polygon;
  s.polygon.SetAsBox(halfWidth, halfHeight, center, angleRadians);
  ExactPart& part = parts.emplace_back();
  part.count = s.polygon.m_count;
  for (int i = 0; i < part.count; ++i)
    part.v[static_cast<std::size_t>(i)] = s.polygon.m_vertices[i];
}

void ShapeBuild::addConvex(std::span<const b2Vec2> points) {
  const std::vector<b2Vec2> hull = convexHull(points);
  if (hull.size() < 3 || std::fabs(signedArea(hull)) < kMinArea) return;
  if (hull.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
    addPolygon(hull);
    return;
  }
  Shape& s = shapes.emplace_back();
  s.type = b2Shape::e_polygon;
  s.polygon.Set(hull.data(), static_cast<int32>(hull.size()));
  ExactPart& part = parts.emplace_back();
  part.count = s.polygon.m_count;
  for (int i = 0; i < part.count; ++i)
    part.v[static_cast<std::size_t>(i)] = s.polygon.m_vertices[i];
}

void ShapeBuild::addPolygon(std::span<const b2Vec2> points) {
  std::vector<b2Vec2> poly(points.begin(), points.end());
  if (poly.size() < 3) return;
  if (signedArea(poly) < 0.0f) std::reverse(poly.begin(), poly.end());
  if (isConvex(poly)) {
    if (poly.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
      addConvex(poly);
      return;
    }
    // A fan of pieces of at most 8 vertices, sharing the first point.
    for (std::size_t start = 1; start + 1 < poly.size(); start += b2_maxPolygonVertices - 2) {
      std::vector<b2Vec2> piece{poly[0]};
      for (std::size_t i = start; i < poly.size() && piece.size() < b2_maxPolygonVertices; ++i) {
        piece.push_back(poly[i]);
      }
      addConvex(piece);
    }
    return;
  }
  for (const auto& tri : triangulate(std::move(poly))) addConvex(tri);
}

void ShapeBuild::addEdge(b2Vec2 a, b2Vec2 b) {
  if (b2DistanceSquared(a, b) < kWeldDistance * kWeldDistance) return;
  Shape& s = shapes.emplace_back();
  s.type = b2Shape::e_edge;
  s.edge.SetTwoSided(a, b);
  ExactPart& part = parts.emplace_back();
  part.v[0] = a;
  part.v[1] = b;
  part.count = 2;
}

void ShapeBuild::addCapsule(b2Vec2 a, b2Vec2 b, float radius) {
  radius = std::max(radius, kMinHalfSize);
  if (b2DistanceSquared(a, b) < kWeldDistance * kWeldDistance) {
    addCircle(0.5f * (a + b), radius);
    return;
  }
  const b2Vec2 axis = b - a;
  const float halfLength = 0.5f * axis.Length();
  const float angle = std::atan2(axis.y, axis.x);
  for (b2Vec2 end : {a, b}) {
    Shape& s = shapes.emplace_back();
    s.type = b2Shape::e_circle;
    s.circle.m_p = end;
    s.circle.m_radius = radius;
  }
  // The box's collision skin makes up the rest of the radius, so its sides meet the round ends.
  Shape& box = shapes.emplace_back();
  box.type = b2Shape::e_polygon;
  box.polygon.SetAsBox(halfLength, std::max(radius - b2_polygonRadius, kMinHalfSize),
                       0.5f * (a + b), angle);
  ExactPart& part = parts.emplace_back();
  part.v[0] = a;
  part.v[1] = b;
  part.count = 2;
  part.radius = radius;
}

}  // namespace engine::detail

namespace engine::detail {

namespace {

b2Vec2 closestOnSegment(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
  const b2Vec2 ab = b - a;
  const float t = std::clamp(b2Dot(p - a, ab) / std::max(b2Dot(ab, ab), 1e-12f), 0.0f, 1.0f);
  return a + t * ab;
}

bool raycastCircle(b2Vec2 c, float r, b2Vec2 p1, b2Vec2 d, float& t, b2Vec2& normal) {
  const b2Vec2 s = p1 - c;
  const float dd = b2Dot(d, d);
  const float b = b2Dot(s, d);
  const float k = b2Dot(s, s) - r * r;
  if (k <= 0.0f || dd <= 0.0f) return false;  // starts inside
  const float disc = b * b - dd * k;
  if (disc < 0.0f) return false;
  const float hit = (-b - std::sqrt(disc)) / dd;
  if (hit < 0.0f || hit > 1.0f) return false;
  t = hit;
  normal = s + hit * d;
  normal.Normalize();
  return true;
}

bool raycastSegment(b2Vec2 a, b2Vec2 b, b2Vec2 p1, b2Vec2 d, float& t, b2Vec2& normal) {
  const b2Vec2 e = b - a;
  const float denom = b2Cross(d, e);
  if (std::fabs(denom) < 1e-12f) return false;  // parallel
  const b2Vec2 ap = a - p1;
  const float hit = b2Cross(ap, e) / denom;
  const float u = b2Cross(ap, d) / denom;
  if (hit < 0.0f || hit > 1.0f || u < 0.0f || u > 1.0f) return false;
  t = hit;
  normal = b2Vec2(e.y, -e.x);
  normal.Normalize();
  if (b2Dot(normal, d) > 0.0f) normal = -normal;  // two-sided: face the ray
  return true;
}

// Counter-clockwise convex polygon (clipping against each edge's half plane).
bool raycastConvex(const b2Vec2* v, int count, b2Vec2 p1, b2Vec2 d, float& t, b2Vec2& normal) {
  float lower = 0.0f, upper = 1.0f;
  int index = -1;
  for (int i = 0; i < count; ++i) {
    const b2Vec2 e = v[(i + 1) % count] - v[i];
    b2Vec2 n(e.y, -e.x);
    n.Normalize();
    const float numerator = b2Dot(n, v[i] - p1);
    const float denominator = b2Dot(n, d);
    if (denominator == 0.0f) {
      if (numerator < 0.0f) return false;
    } else if (denominator < 0.0f && numerator < lower * denominator) {
      lower = numerator / denominator;
      index = i;
    } else if (denominator > 0.0f && numerator < upper * denominator) {
      upper = numerator / denominator;
    }
    if (upper < lower) return false;
  }
  if (index < 0) return false;  // starts inside
  t = lower;
  const b2Vec2 e = v[(index + 1) % count] - v[index];
  normal = b2Vec2(e.y, -e.x);
  normal.Normalize();
  return true;
}

/// Whether segments p1-p2 and q1-q2 cross at a point inside both (not merely touching: a touch
/// leaves an endpoint at distance 0, which the distances below find).
bool segmentsCross(b2Vec2 p1, b2Vec2 p2, b2Vec2 q1, b2Vec2 q2) {
  const float d1 = b2Cross(q2 - q1, p1 - q1);
  const float d2 = b2Cross(q2 - q1, p2 - q1);
  const float d3 = b2Cross(p2 - p1, q1 - p1);
  const float d4 = b2Cross(p2 - p1, q2 - p1);
  return ((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
         ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f));
}

/// Whether segments p1-p2 and q1-q2 (either may be a point) come within sqrt(reach2) of each
/// other: they cross, or an endpoint of one lies that near the other. The distances are asked
/// one at a time and the first that answers ends it: a probe touching a surface is usually near
/// enough by its first end already. A first distance that is NaN answers no, as the minimum of
/// the four would.
bool segmentsWithin(b2Vec2 p1, b2Vec2 p2, b2Vec2 q1, b2Vec2 q2, float reach2) {
  const float first = b2DistanceSquared(p1, closestOnSegment(p1, q1, q2));
  if (first <= reach2) return true;
  if (segmentsCross(p1, p2, q1, q2)) return true;
  if (std::isnan(first)) return false;
  return b2DistanceSquared(p2, closestOnSegment(p2, q1, q2)) <= reach2 ||
         b2DistanceSquared(q1, closestOnSegment(q1, p1, p2)) <= reach2 ||
         b2DistanceSquared(q2, closestOnSegment(q2, p1, p2)) <= reach2;
}

/// Whether segment a-b (or a point) comes within `reach` of a counter-clockwise convex polygon.
bool segmentNearPolygon(b2Vec2 a, b2Vec2 b, std::span<const b2Vec2> polygon, float reach) {
  // Which side of each edge's line the two ends lie on (a cross product below 0 is outside).
  std::array<bool, b2_maxPolygonVertices> facing{};
  bool aInside = true;
  bool bInside = true;
  const float reach2 = reach * reach;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const b2Vec2 p = polygon[i];
    const b2Vec2 edge = polygon[(i + 1) % polygon.size()] - p;
    const float ca = b2Cross(edge, a - p);
    const float cb = b2Cross(edge, b - p);
    if (ca < 0.0f && cb < 0.0f) {
      // Both ends beyond this edge's line by more than the reach: the whole segment is.
      const float limit = reach2 * b2Dot(edge, edge);
      if (ca * ca > limit && cb * cb > limit) return false;
    }
    aInside = aInside && ca >= 0.0f;
    bInside = bInside && cb >= 0.0f;
    facing[i] = ca < 0.0f || cb < 0.0f;
  }
  if (aInside || bInside) return true;
  // The nearest points lie on an edge that some part of the segment lies beyond (a crossing
  // edge is one of them).
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    if (facing[i] && segmentsWithin(a, b, polygon[i], polygon[(i + 1) % polygon.size()], reach2)) {
      return true;
    }
  }
  return false;
}

// The rectangle between a capsule's two round ends, corner by corner.
std::array<b2Vec2, 4> capsuleBox(const ExactPart& part) {
  const b2Vec2 a = part.v[0], b = part.v[1];
  b2Vec2 u = b - a;
  u.Normalize();
  const b2Vec2 side = part.radius * b2Vec2(-u.y, u.x);
  return {a - side, b - side, b + side, a + side};
}

}  // namespace

float distanceToPart(const ExactPart& part, b2Vec2 p) {
  float d = 0.0f;
  if (part.count == 1) {
    d = b2Distance(p, part.v[0]);
  } else if (part.count == 2) {
    d = b2Distance(p, closestOnSegment(p, part.v[0], part.v[1]));
  } else {
    bool inside = true;
    float nearest = b2_maxFloat;
    for (int i = 0; i < part.count; ++i) {
      const b2Vec2 a = part.v[static_cast<std::size_t>(i)];
      const b2Vec2 b = part.v[static_cast<std::size_t>((i + 1) % part.count)];
      if (b2Cross(b - a, p - a) < 0.0f) inside = false;
      nearest = std::min(nearest, b2Distance(p, closestOnSegment(p, a, b)));
    }
    d = inside ? 0.0f : nearest;
  }
  return std::max(d - part.radius, 0.0f);
}

bool partsOverlap(const ExactPart& a, const b2Transform& xa, const ExactPart& b,
                  const b2Transform& xb) {
  constexpr float kTouching = 1e-5f;
  // A point or a segment with a radius (a circle, a capsule, an edge) against anything: its
  // distance in closed form, several times cheaper than the general search below. The ground
  // tests of every frame are of this kind.
  if (a.count <= 2 || b.count <= 2) {
    const bool aRound = a.count <= 2;
    const ExactPart& round = aRound ? a : b;
    const ExactPart& other = aRound ? b : a;
    const b2Transform& xRound = aRound ? xa : xb;
    const b2Transform& xOther = aRound ? xb : xa;
    const b2Vec2 r1 = b2Mul(xRound, round.v[0]);
    const b2Vec2 r2 = round.count == 2 ? b2Mul(xRound, round.v[1]) : r1;
    std::array<b2Vec2, b2_maxPolygonVertices> placed;
    for (int i = 0; i < other.count; ++i) {
      placed[static_cast<std::size_t>(i)] = b2Mul(xOther, other.v[static_cast<std::size_t>(i)]);
    }
    const float reach = round.radius + other.radius + kTouching;
    if (other.count <= 2) {
      const b2Vec2 o2 = other.count == 2 ? placed[1] : placed[0];
      return segmentsWithin(r1, r2, placed[0], o2, reach * reach);
    }
    return segmentNearPolygon(
        r1, r2, std::span(placed.data(), static_cast<std::size_t>(other.count)), reach);
  }
  b2DistanceInput input;
  input.proxyA.Set(a.v.data(), a.count, a.radius);
  input.proxyB.Set(b.v.data(), b.count, b.radius);
  input.transformA = xa;
  input.transformB = xb;
  input.useRadii = true;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput output;
  b2Distance(&output, &cache, &input);
  return output.distance <= kTouching;
}

bool raycastPart(const ExactPart& part, b2Vec2 p1, b2Vec2 d, float& t, b2Vec2& normal) {
  if (part.count == 1) return raycastCircle(part.v[0], part.radius, p1, d, t, normal);
  if (part.count == 2 && part.radius <= 0.0f) {
    return raycastSegment(part.v[0], part.v[1], p1, d, t, normal);
  }
  if (part.count == 2) {
    // A capsule: its two round ends and the rectangle between them; the nearest entry wins.
    if (distanceToPart(part, p1) <= 0.0f) return false;
    const b2Vec2 a = part.v[0], b = part.v[1];
    const std::array<b2Vec2, 4> box = capsuleBox(part);
    bool hit = false;
    float best = 2.0f;
    float ht = 0.0f;
    b2Vec2 hn;
    if (raycastCircle(a, part.radius, p1, d, ht, hn) && ht < best)
      best = ht, normal = hn, hit = true;
    if (raycastCircle(b, part.radius, p1, d, ht, hn) && ht < best)
      best = ht, normal = hn, hit = true;
    if (raycastConvex(box.data(), 4, p1, d, ht, hn) && ht < best)
      best = ht, normal = hn, hit = true;
    if (hit) t = best;
    return hit;
  }
  return raycastConvex(part.v.data(), part.count, p1, d, t, normal);
}

bool segmentMeetsPart(const ExactPart& part, b2Vec2 p1, b2Vec2 d) {
  float t = 0.0f;
  b2Vec2 n;
  if (part.count != 2 || part.radius <= 0.0f) return raycastPart(part, p1, d, t, n);
  if (distanceToPart(part, p1) <= 0.0f) return false;
  const std::array<b2Vec2, 4> box = capsuleBox(part);
  // The rectangle first: a segment across a capsule meets it more often than a round end.
  return raycastConvex(box.data(), 4, p1, d, t, n) ||
         raycastCircle(part.v[0], part.radius, p1, d, t, n) ||
         raycastCircle(part.v[1], part.radius, p1, d, t, n);
}

}  // namespace engine::detail
