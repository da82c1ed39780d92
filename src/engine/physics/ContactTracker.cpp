#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TriggerOverlaps.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace shelf {

namespace {

// Three-way order by lower id, then higher id, so (2, 9) comes before (3, 4). The sort, the merge
// of duplicates and the walk against m_pairs must all use this one order.
template <typename A, typename B>
int compareKeys(const A& l, const B& r) {
  if (l.lo != r.lo) return l.lo < r.lo ? -1 : 1;
  if (l.hi != r.hi) return l.hi < r.hi ? -1 : 1;
  return 0;
}

// The collider's own convex shape and where it is now, or false if it has none in the world.
bool placedShape(const PhysicsActor* a, const Collider& c, const btConvexShape*& shape, btTransform& where) {
  // A collider whose actor is gone has no place to measure from; within() then answers false and a
  // solid pair ends.
  if (!a || !a->bt) return false;
  where = a->bt->getWorldTransform();
  const btCollisionShape* s = a->shape;
  if (a->compound) {
    // The collider's position in this list is also its child index in the compound, so the same
    // number finds its shape and its local transform.
    const auto it = std::find(a->colliders.begin(), a->colliders.end(), &c);
    if (it == a->colliders.end()) return false;
    const int i = static_cast<int>(it - a->colliders.begin());
    const auto* compound = static_cast<const btCompoundShape*>(a->shape);
    where = where * compound->getChildTransform(i);
    s = compound->getChildShape(i);
  }
  // The GJK test that uses this shape works on convex shapes only.
  if (!s->isConvex()) return false;
  shape = static_cast<const btConvexShape*>(s);
  return true;
}

// Neither side moved nor was measured in this step or the last: the pair stands as it did.
bool quietPair(const PhysicsActor* a, const PhysicsActor* b) {
  return a && b && a->bt && b->bt && a->stayedQuiet() && b->stayedQuiet();
}

// Velocity of the body's material at a world point: linear plus angular cross arm. With linear
// (1,0,0), angular (0,0,2) and arm (0,1,0) the result is (-1,0,0). It uses the velocities saved
// before the step, since the solver has already changed the live ones by the time events go out. A
// collider without a body counts as still.
Vec3 velocityAt(const PhysicsActor* a, const Vec3& point) {
  if (!a || !a->body || !a->bt) return Vec3(0.0f);
  const btVector3 r = toBt(point) - a->bt->getWorldTransform().getOrigin();
  return fromBt(a->stepLinearVelocity + a->stepAngularVelocity.cross(r));
}

}  // namespace

void ContactTracker::addCandidate(Collider* c0, Collider* c1, float distance, const Vec3& point,
                                  const Vec3& normalTowards0, float impulse) {
  // Filled in place: a candidate built aside and copied in stalls on its own fresh bytes.
  Candidate& c = m_candidates.emplace_back();
  const bool swap = c1->m_id < c0->m_id;
  c.a = swap ? c1 : c0;
  c.b = swap ? c0 : c1;
  c.trigger = c0->isTrigger() || c1->isTrigger();
  c.contact.distance = distance;
  c.contact.point = point;
  c.contact.normal = swap ? -normalTowards0 : normalTowards0;
  c.contact.impulse = impulse;
  c.contact.count = 1;
}

void ContactTracker::afterStep(btDispatcher& dispatcher, const btAlignedObjectArray<btPersistentManifold*>& predictive,
                               const std::vector<TriggerTouch>& triggerTouches) {
  m_candidates.clear();
  for (const TriggerTouch& t : triggerTouches)
    if (!quietPair(PhysicsActor::of(t.o0), PhysicsActor::of(t.o1)))
      addCandidate(t.c0, t.c1, t.distance, Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f), 0.0f);
  const int manifolds = dispatcher.getNumManifolds();
  // The speculative manifolds are among the dispatcher's, each knowing its index there.
  m_predicted.assign(static_cast<size_t>(manifolds), 0);
  for (int i = 0; i < predictive.size(); ++i) {
    const int at = predictive[i]->m_index1a;
    if (at >= 0 && at < manifolds && dispatcher.getManifoldByIndexInternal(at) == predictive[i]) m_predicted[at] = 1;
  }
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    // A speculative (CCD) point is a prediction; it counts only once the solver used it,
    // which is the step a fast body meets what it was heading for.
    const bool predicted = m_predicted[i] != 0;
    const PhysicsActor* a0 = PhysicsActor::of(m->getBody0());
    const PhysicsActor* a1 = PhysicsActor::of(m->getBody1());
    if (!a0 || !a1 || quietPair(a0, a1)) continue;
    const bool perPoint = a0->compound || a1->compound;
    int deepest = -1;
    float deepestDistance = 0.0f, impulse = 0.0f;
    int counted = 0;
    size_t open = SIZE_MAX;  // this manifold's last candidate: the next point likely joins it
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (predicted && p.getAppliedImpulse() <= 0.0f) continue;
      const float distance = predicted ? 0.0f : p.getDistance();
      if (perPoint) {
        Collider* c0 = a0->colliderAt(p.m_index0);
        Collider* c1 = a1->colliderAt(p.m_index1);
        if (!c0 || !c1) continue;
        if (open != SIZE_MAX && samePair(m_candidates[open], c0, c1)) {
          Contact& into = m_candidates[open].contact;
          into.impulse += p.getAppliedImpulse();
          ++into.count;
          if (distance < into.distance) {
            into.distance = distance;
            into.point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            into.normal = fromBt(c1->m_id < c0->m_id ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
          }
          continue;
        }
        addCandidate(c0, c1, distance, fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                     fromBt(p.m_normalWorldOnB), p.getAppliedImpulse());
        open = m_candidates.size() - 1;
        continue;
      }
      // One collider each side: the deepest point speaks for the manifold.
      impulse += p.getAppliedImpulse();
      ++counted;
      if (deepest < 0 || distance < deepestDistance) {
        deepest = j;
        deepestDistance = distance;
      }
    }
    if (deepest < 0) continue;
    Collider* c0 = a0->colliderAt(-1);
    Collider* c1 = a1->colliderAt(-1);
    if (!c0 || !c1) continue;
    const btManifoldPoint& p = m->getContactPoint(deepest);
    // A speculative point joins the fast body's centre (A) to its centre at impact (B):
    // the surface lies one swept radius further along the normal.
    const btVector3 at = predicted ? p.getPositionWorldOnB() - p.m_normalWorldOnB * a0->ccdRadius
                                   : (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
    addCandidate(c0, c1, deepestDistance, fromBt(at), fromBt(p.m_normalWorldOnB), impulse);
    m_candidates.back().contact.count = counted;
  }

  ++m_step;
  foldCandidates();

  // Compare with the pairs touching after the previous step. Where some are dropped, every
  // list is linked again after.
  std::vector<Event> events;
  events.swap(m_events);  // reused for its capacity
  events.clear();
  size_t w = 0;
  for (size_t r = 0; r < m_pairs.size(); ++r) {
    Pair& p = m_pairs[r];
    bool keep = false;
    if (!p.touching) {
      keep = p.now.distance <= kEnterDistance;
      if (keep) {
        p.touching = true;
        events.push_back({p.trigger ? Event::Type::TriggerEnter : Event::Type::CollisionEnter, p});
      }
    } else if (p.seen == m_step) {
      keep = p.now.distance <= (p.trigger ? kStayDistance : kCollisionStayDistance);
      if (!keep && p.trigger) events.push_back({Event::Type::TriggerExit, p});
    } else {
      // A pair quiet on both sides stands as it did; Bullet keeps no points for a pair that
      // has parted by a hair, so measure the gap.
      keep = quietPair(p.a->m_actor, p.b->m_actor) || (!p.trigger && stillWithin(p));
      if (!keep && p.trigger) events.push_back({Event::Type::TriggerExit, p});
    }
    if (!keep) {
      releaseMemo(p);
      p.b->m_pairHead = -1;
      continue;
    }
    if (w != r) m_pairs[w] = p;
    ++w;
  }
  if (w != m_pairs.size()) {
    m_pairs.resize(w);
    for (const Pair& p : m_pairs) p.b->m_pairHead = -1;
    relinkPairs();
  }
  sortEvents(events);
  // The new state is in place before any handler runs, so a handler that removes a collider
  // ends exactly the pairs that are still touching.
  deliver(events);
  events.swap(m_events);
}

void ContactTracker::foldCandidates() {
  for (const Candidate& c : m_candidates) {
    int32_t k = c.b->m_pairHead;
    while (k >= 0 && m_pairs[static_cast<size_t>(k)].a != c.a) k = m_pairs[static_cast<size_t>(k)].next;
    if (k < 0) {
      Pair fresh;
      fresh.lo = c.a->m_id;
      fresh.hi = c.b->m_id;
      fresh.a = c.a;
      fresh.b = c.b;
      fresh.trigger = c.trigger;
      fresh.next = c.b->m_pairHead;
      k = static_cast<int32_t>(m_pairs.size());
      c.b->m_pairHead = k;
      m_pairs.push_back(fresh);
    }
    Pair& p = m_pairs[static_cast<size_t>(k)];
    if (p.seen != m_step) {
      p.seen = m_step;
      p.now = c.contact;
      continue;
    }
    Contact& into = p.now;
    into.impulse += c.contact.impulse;
    into.count += c.contact.count;
    if (c.contact.distance < into.distance) {
      into.distance = c.contact.distance;
      into.point = c.contact.point;
      into.normal = c.contact.normal;
    }
  }
}

void ContactTracker::relinkPairs() {
  for (size_t k = 0; k < m_pairs.size(); ++k) {
    Pair& p = m_pairs[k];
    p.next = p.b->m_pairHead;
    p.b->m_pairHead = static_cast<int32_t>(k);
  }
}

void ContactTracker::sortEvents(std::vector<Event>& events) {
  // Few a step, and never two of one pair.
  for (size_t k = 1; k < events.size(); ++k)
    for (size_t m = k; m > 0 && compareKeys(events[m].pair, events[m - 1].pair) < 0; --m)
      std::swap(events[m], events[m - 1]);
}

void ContactTracker::releaseMemo(Pair& p) {
  if (p.memo < 0) return;
  m_freeMemos.push_back(p.memo);
  p.memo = -1;
}

void ContactTracker::colliderRemoved(Collider& c) {
  std::vector<Event> events;
  size_t w = 0;
  for (size_t r = 0; r < m_pairs.size(); ++r) {
    Pair& p = m_pairs[r];
    p.b->m_pairHead = -1;  // all linked again below
    if (p.a == &c || p.b == &c) {
      releaseMemo(p);
      if (p.trigger) events.push_back({Event::Type::TriggerExit, p});
    } else {
      if (w != r) m_pairs[w] = p;
      ++w;
    }
  }
  m_pairs.resize(w);
  relinkPairs();
  sortEvents(events);
  // The leaving side is going inactive: only the other side hears about it.
  for (const Event& e : events) {
    Collider& other = e.pair.a == &c ? *e.pair.b : *e.pair.a;
    deliverTrigger(false, other, c);
  }
}

void ContactTracker::deliver(const std::vector<Event>& events) {
  for (const Event& e : events) {
    Collider& a = *e.pair.a;
    Collider& b = *e.pair.b;
    switch (e.type) {
      case Event::Type::TriggerEnter:
        // A handler may have taken one side out of the world since the step.
        if (!a.m_world || !b.m_world) break;
        deliverTrigger(true, a, b);
        if (a.m_world && b.m_world) deliverTrigger(true, b, a);
        break;
      case Event::Type::TriggerExit:
        deliverTrigger(false, a, b);
        deliverTrigger(false, b, a);
        break;
      case Event::Type::CollisionEnter:
        if (!a.m_world || !b.m_world) break;
        deliverCollision(e.pair, true);
        if (a.m_world && b.m_world) deliverCollision(e.pair, false);
        break;
    }
  }
}

namespace {

// Farther apart than the stay distance by more than this, GJK's own rounding cannot have it
// otherwise: a pair is kept by its memo, or dropped by its bounds, only past this margin.
constexpr float kGapSlack = 0.0005f;

// A ball's gap to a box, ball or capsule as GJK measures them (each core widened by its
// margin, which for a ball or capsule is its radius) worked out exactly, with the closest point
// of each; false for other shapes.
bool ballGap(const btConvexShape& ball, const btTransform& ballAt, const btConvexShape& other,
             const btTransform& otherAt, btScalar& gap, btVector3& onBall, btVector3& onOther) {
  if (ball.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
  const btVector3 centre = ballAt.getOrigin();
  const btVector3 local = otherAt.invXform(centre);
  btVector3 nearest;  // the other core's point nearest the centre, in its own frame
  btScalar margin = 0.0f;
  switch (other.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3& half = static_cast<const btBoxShape&>(other).getHalfExtentsWithoutMargin();
      nearest.setValue(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                       btClamped(local.z(), -half.z(), half.z()));
      margin = other.getMargin();
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      nearest.setValue(0, 0, 0);
      margin = static_cast<const btSphereShape&>(other).getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(other);
      const int up = capsule.getUpAxis();
      nearest.setValue(0, 0, 0);
      nearest[up] = btClamped(local[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
      margin = capsule.getRadius();
      break;
    }
    default: return false;
  }
  const btScalar radius = static_cast<const btSphereShape&>(ball).getRadius();
  const btVector3 q = otherAt * nearest;
  const btScalar d = centre.distance(q);
  if (d <= btScalar(1e-6)) {  // the centre lies on the core: both points are inside
    gap = -(radius + margin);
    onBall = centre;
    onOther = q;
    return true;
  }
  const btVector3 n = (centre - q) / d;
  gap = d - radius - margin;
  onBall = centre - n * radius;
  onOther = q + n * margin;
  return true;
}

}  // namespace

bool ContactTracker::stillWithin(Pair& p) {
  const Collider& a = *p.a;
  const Collider& b = *p.b;
  const btConvexShape* sa = nullptr;
  const btConvexShape* sb = nullptr;
  btDiscreteCollisionDetectorInterface::ClosestPointInput in;
  if (!placedShape(a.m_actor, a, sa, in.m_transformA) || !placedShape(b.m_actor, b, sb, in.m_transformB)) return false;
  if (p.memo >= 0) {
    const GapMemo& last = m_memos[static_cast<size_t>(p.memo)];
    // The two closest points then, each carried along with its shape, are at least as far
    // apart as the shapes now.
    if (last.stamp == m_shapesStamp &&
        (in.m_transformA * toBt(last.witnessA)).distance(in.m_transformB * toBt(last.witnessB)) <=
            kCollisionStayDistance - kGapSlack)
      return true;
  }
  // Bounds (margins included) farther apart than that along an axis put the shapes farther
  // apart still.
  btVector3 alo, ahi, blo, bhi;
  sa->getAabb(in.m_transformA, alo, ahi);
  sb->getAabb(in.m_transformB, blo, bhi);
  const btScalar reach = kCollisionStayDistance + kGapSlack;
  for (int k = 0; k < 3; ++k)
    if (alo[k] > bhi[k] + reach || blo[k] > ahi[k] + reach) return false;
  // The exact gap of a ball and a box, ball or capsule, else the cores' distance (Bullet's
  // quicker GJK) less the margins, decides where it lies clear of the stay distance, which is
  // also where GJK with margins could not have it otherwise.
  btScalar exact = 0.0f;
  btVector3 ballA, ballB;
  if (ballGap(*sa, in.m_transformA, *sb, in.m_transformB, exact, ballA, ballB) ||
      ballGap(*sb, in.m_transformB, *sa, in.m_transformA, exact, ballB, ballA)) {
    if (exact > kCollisionStayDistance + kGapSlack) return false;
    if (exact <= kCollisionStayDistance - kGapSlack) {
      rememberWitnesses(p, in.m_transformA, in.m_transformB, ballA, ballB);
      return true;
    }
  } else if (btGjkEpaSolver2::sResults quick;
             btGjkEpaSolver2::Distance(sa, in.m_transformA, sb, in.m_transformB,
                                       in.m_transformB.getOrigin() - in.m_transformA.getOrigin(), quick)) {
    const btScalar marginA = sa->getMargin(), marginB = sb->getMargin();
    const btScalar gap = quick.distance - marginA - marginB;
    if (gap > kCollisionStayDistance + kGapSlack) return false;
    if (gap <= kCollisionStayDistance - kGapSlack) {
      // The witnesses lie on the cores; the surfaces are a margin further out along the line
      // from A's witness to B's (the cores' own points do where that line is too short).
      const btVector3 w0 = quick.witnesses[0], w1 = quick.witnesses[1];
      const btVector3 n = quick.distance > btScalar(1e-6) ? (w1 - w0) / quick.distance : btVector3(0, 0, 0);
      rememberWitnesses(p, in.m_transformA, in.m_transformB, w0 + n * marginA, w1 - n * marginB);
      return true;
    }
  }
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(sa, sb, &simplex, &epa);
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  if (!out.m_hasResult || !(out.m_distance <= kCollisionStayDistance)) return false;
  // The collector holds the point on B; A's lies the distance along the normal from it.
  const btVector3 onB = out.m_pointInWorld;
  rememberWitnesses(p, in.m_transformA, in.m_transformB, onB + out.m_normalOnBInWorld * out.m_distance, onB);
  return true;
}

void ContactTracker::rememberWitnesses(Pair& p, const btTransform& whereA, const btTransform& whereB,
                                       const btVector3& onA, const btVector3& onB) {
  if (p.memo < 0) {
    if (m_freeMemos.empty()) {
      p.memo = static_cast<int32_t>(m_memos.size());
      m_memos.emplace_back();
    } else {
      p.memo = m_freeMemos.back();
      m_freeMemos.pop_back();
    }
  }
  GapMemo& memo = m_memos[static_cast<size_t>(p.memo)];
  memo.stamp = m_shapesStamp;
  memo.witnessA = fromBt(whereA.invXform(onA));
  memo.witnessB = fromBt(whereB.invXform(onB));
}

// m_dying refers to the world's own set, so objects added to it while events are being delivered
// are cut off at once.
bool ContactTracker::receives(const GameObject& o) const {
  return o.activeInHierarchy() && (m_dying.empty() || !m_dying.count(&o));
}

namespace {

// The collider's own object, then its body's object if that is another one.
template <typename F>
void forEachReceiver(Collider& self, F&& call) {
  GameObject& own = self.gameObject();
  // The body's object is looked up before the first call, so a handler that changes the hierarchy
  // does not change who else is told.
  RigidBody* rb = self.attachedRigidBody();
  GameObject* bodyObject = rb ? &rb->gameObject() : nullptr;
  call(own);
  if (bodyObject && bodyObject != &own) call(*bodyObject);
}

}  // namespace

void ContactTracker::deliverTrigger(bool enter, Collider& self, Collider& other) {
  forEachReceiver(self, [&](GameObject& o) {
    if (!receives(o)) return;
    // By index: a handler may add components to the object.
    for (size_t k = 0; k < o.components().size(); ++k) {
      Component* comp = o.components()[k].get();
      // Tested anew for each component, since an earlier handler may have disabled this one or
      // deactivated the object.
      if (!comp->isActiveAndEnabled() || !receives(o)) continue;
      if (enter) comp->onTriggerEnter(other);
      else comp->onTriggerExit(other);
    }
  });
}

void ContactTracker::deliverCollision(const Pair& p, bool toA) {
  const Contact& c = p.now;
  Collider& self = toA ? *p.a : *p.b;
  Collider& other = toA ? *p.b : *p.a;
  Collision col;
  col.collider = &other;
  col.thisCollider = &self;
  col.rigidBody = other.attachedRigidBody();
  col.point = c.point;
  col.normal = toA ? c.normal : -c.normal;
  col.relativeVelocity = velocityAt(self.m_actor, c.point) - velocityAt(other.m_actor, c.point);
  col.impulse = c.impulse;
  col.contactCount = c.count;
  forEachReceiver(self, [&](GameObject& o) {
    if (!receives(o)) return;
    for (size_t k = 0; k < o.components().size(); ++k) {
      Component* comp = o.components()[k].get();
      if (comp->isActiveAndEnabled() && receives(o)) comp->onCollisionEnter(col);
    }
  });
}

}  // namespace shelf
