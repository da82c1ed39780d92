#include "engine/physics/TriggerOverlaps.h"

#include <algorithm>

#include "engine/physics/PhysicsActor.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace shelf {

namespace {

// One convex part of an actor where it is now, with its collider.
struct Part {
  const btConvexShape* shape;
  btTransform where;
  Collider* collider;
  btVector3 lo, hi;  // world bounds
};

void partsOf(const PhysicsActor& a, std::vector<Part>& out) {
  out.clear();
  const btTransform& t = a.bt->getWorldTransform();
  auto add = [&](const btCollisionShape* s, const btTransform& where, Collider* c) {
    // Concave shapes are skipped and so yield no touches.
    if (!c || !s->isConvex()) return;
    Part p{static_cast<const btConvexShape*>(s), where, c, {}, {}};
    s->getAabb(where, p.lo, p.hi);
    out.push_back(p);
  };
  if (a.compound) {
    const auto* compound = static_cast<const btCompoundShape*>(a.shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      add(compound->getChildShape(i), t * compound->getChildTransform(i), a.colliderAt(i));
  } else {
    add(a.shape, t, a.colliderAt(-1));
  }
}

// The gap between the two parts' surfaces (Bullet's margins included); <= 0 when they overlap.
float gap(const Part& a, const Part& b) {
  btGjkEpaSolver2::sResults r;
  // Distance measures the cores without their margins: cores 0.05 apart with margins of 0.04 each
  // give -0.03, an overlap.
  const btScalar margins = a.shape->getMargin() + b.shape->getMargin();
  if (btGjkEpaSolver2::Distance(a.shape, a.where, b.shape, b.where, b.where.getOrigin() - a.where.getOrigin(), r))
    return r.distance - margins;
  // The cores overlap, or GJK gave up, which it does when the shapes just touch.
  return r.status == btGjkEpaSolver2::sResults::Penetrating ? -margins : 0.0f;
}

// The centre of a box, sphere, capsule or cylinder lies on its core (the shape less its margin,
// which is what the distance query measures). Such a centre a millimetre or more inside the
// core of a box puts the two cores across each other, which is what the query would find at
// the cost of a GJK run: the common case of a prize standing in its shelf slot.
bool centreInsideBoxCore(const Part& box, const Part& other) {
  if (box.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  switch (other.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case CYLINDER_SHAPE_PROXYTYPE: break;
    default: return false;
  }
  constexpr btScalar kInside = 0.001f;
  const btVector3 at = box.where.invXform(other.where.getOrigin());
  const btVector3& half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin();
  return btFabs(at.x()) <= half.x() - kInside && btFabs(at.y()) <= half.y() - kInside &&
         btFabs(at.z()) <= half.z() - kInside;
}

}  // namespace

TriggerDispatcher::TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  setNearCallback(&TriggerDispatcher::nearCallback);
}

void TriggerDispatcher::beginStep() {
  m_previous.swap(m_touches);
  m_touches.clear();
  m_cursor = 0;
}

void TriggerDispatcher::forget(const btCollisionObject* o) {
  auto gone = [o](const TriggerTouch& t) { return t.o0 == o || t.o1 == o; };
  m_touches.erase(std::remove_if(m_touches.begin(), m_touches.end(), gone), m_touches.end());
  // The older list matters too: a new object at the same address could otherwise inherit these
  // touches. remove_if keeps the order, so the list stays sorted.
  m_previous.erase(std::remove_if(m_previous.begin(), m_previous.end(), gone), m_previous.end());
}

void TriggerDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
  auto& self = static_cast<TriggerDispatcher&>(dispatcher);
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const PhysicsActor* a0 = PhysicsActor::of(o0);
  const PhysicsActor* a1 = PhysicsActor::of(o1);
  if (!a0 || !a1 || !(a0->trigger || a1->trigger)) {
    defaultNearCallback(pair, dispatcher, info);
    return;
  }
  // Bullet answers false when both objects are inactive, which leads to the copy instead of a new
  // measurement.
  if (dispatcher.needsCollision(o0, o1)) self.measure(o0, o1);
  else self.keepPrevious(o0, o1);
}

void TriggerDispatcher::measure(const btCollisionObject* o0, const btCollisionObject* o1) {
  thread_local std::vector<Part> parts0, parts1;
  partsOf(*PhysicsActor::of(o0), parts0);
  partsOf(*PhysicsActor::of(o1), parts1);
  const btVector3 reach(kReach, kReach, kReach);
  for (const Part& p : parts0)
    for (const Part& q : parts1) {
      if (!TestAabbAgainstAabb2(p.lo - reach, p.hi + reach, q.lo, q.hi)) continue;
      const bool across = centreInsideBoxCore(p, q) || centreInsideBoxCore(q, p);
      const float d = across ? -(p.shape->getMargin() + q.shape->getMargin()) : gap(p, q);
      if (d <= kReach) m_touches.push_back({o0, o1, p.collider, q.collider, d});
    }
}

void TriggerDispatcher::keepPrevious(const btCollisionObject* o0, const btCollisionObject* o1) {
  // Bullet visits the pairs in much the same order every step, so the pair's touches (side by
  // side, as one visit wrote them) are most likely just after the last ones taken.
  const size_t n = m_previous.size();
  auto at = [&](size_t k) { return m_previous[k].o0 == o0 && m_previous[k].o1 == o1; };
  size_t k = std::min(m_cursor, n);
  while (k < n && !at(k)) ++k;
  if (k == n) {
    k = 0;
    while (k < m_cursor && k < n && !at(k)) ++k;
    if (k == m_cursor || k == n) return;  // it touched nothing
  }
  size_t end = k;
  while (end < n && at(end)) ++end;
  m_touches.insert(m_touches.end(), m_previous.begin() + static_cast<std::ptrdiff_t>(k),
                   m_previous.begin() + static_cast<std::ptrdiff_t>(end));
  m_cursor = end;
}

}  // namespace shelf
