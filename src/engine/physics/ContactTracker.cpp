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

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace shelf {

namespace {

template <typename A, typename B>
int compareKeys(const A& l, const B& r) {
  if (l.lo != r.lo) return l.lo < r.lo ? -1 : 1;
  if (l.hi != r.hi) return l.hi < r.hi ? -1 : 1;
  return 0;
}

// The collider's own convex shape and where it is now, or false if it has none in the world.
bool placedShape(const PhysicsActor* a, const Collider& c, const btConvexShape*& shape, btTransform& where) {
  if (!a || !a->bt) return false;
  where = a->bt->getWorldTransform();
  const btCollisionShape* s = a->shape;
  if (a->compound) {
    const auto it = std::find(a->colliders.begin(), a->colliders.end(), &c);
    if (it == a->colliders.end()) return false;
    const int i = static_cast<int>(it - a->colliders.begin());
    const auto* compound = static_cast<const btCompoundShape*>(a->shape);
    where = where * compound->getChildTransform(i);
    s = compound->getChildShape(i);
  }
  if (!s->isConvex()) return false;
  shape = static_cast<const btConvexShape*>(s);
  return true;
}

// Neither side moved nor was measured in this step or the last: the pair stands as it did.
bool quietPair(const PhysicsActor* a, const PhysicsActor* b) {
  return a && b && a->bt && b->bt && a->stayedQuiet() && b->stayedQuiet();
}

Vec3 velocityAt(const PhysicsActor* a, const Vec3& point) {
  if (!a || !a->body || !a->bt) return Vec3(0.0f);
  const btVector3 r = toBt(point) - a->bt->getWorldTransform().getOrigin();
  return fromBt(a->stepLinearVelocity + a->stepAngularVelocity.cross(r));
}

}  // namespace

void ContactTracker::addCandidate(Collider* c0, Collider* c1, float distance, const Vec3& point,
                                  const Vec3& normalTowards0, float impulse) {
  Candidate c;
  const bool swap = c1->m_id < c0->m_id;
  c.pair.a = swap ? c1 : c0;
  c.pair.b = swap ? c0 : c1;
  c.pair.lo = c.pair.a->m_id;
  c.pair.hi = c.pair.b->m_id;
  c.pair.trigger = c0->isTrigger() || c1->isTrigger();
  c.distance = distance;
  c.point = point;
  c.normal = swap ? -normalTowards0 : normalTowards0;
  c.impulse = impulse;
  c.count = 1;
  m_candidates.push_back(c);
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
        if (open != SIZE_MAX && samePair(m_candidates[open].pair, c0, c1)) {
          Candidate& into = m_candidates[open];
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
    m_candidates.back().count = counted;
  }

  // The points of one collider pair (compound children, several manifolds) fold into the
  // first candidate of the pair, in the order they were read, so that the sums come out the
  // same whatever the sort.
  sortCandidates();
  size_t heads = 0;
  for (size_t k = 0; k < m_order.size(); ++k) {
    const Candidate& from = m_candidates[m_order[k]];
    if (heads > 0) {
      Candidate& into = m_candidates[m_order[heads - 1]];
      if (compareKeys(into.pair, from.pair) == 0) {
        into.impulse += from.impulse;
        into.count += from.count;
        if (from.distance < into.distance) {
          into.distance = from.distance;
          into.point = from.point;
          into.normal = from.normal;
        }
        continue;
      }
    }
    m_order[heads++] = m_order[k];
  }
  m_order.resize(heads);

  // Compare with the pairs touching after the previous step.
  std::vector<Event> events;
  events.swap(m_events);  // reused for its capacity
  events.clear();
  m_next.clear();
  size_t i = 0, j = 0;
  while (i < m_order.size() || j < m_pairs.size()) {
    const int cmp = i == m_order.size()   ? 1
                    : j == m_pairs.size() ? -1
                                          : compareKeys(m_candidates[m_order[i]].pair, m_pairs[j]);
    if (cmp < 0) {
      const Candidate& c = m_candidates[m_order[i++]];
      if (c.distance <= kEnterDistance) {
        m_next.push_back(c.pair);
        m_next.back().memo = -1;
        events.push_back({c.pair.trigger ? Event::Type::TriggerEnter : Event::Type::CollisionEnter, c});
      }
    } else if (cmp > 0) {
      Pair& p = m_pairs[j++];
      // A pair quiet on both sides stands as it did; Bullet keeps no points for a pair that
      // has parted by a hair, so measure the gap.
      if (quietPair(p.a->m_actor, p.b->m_actor) || (!p.trigger && stillWithin(p))) {
        m_next.push_back(p);
        continue;
      }
      releaseMemo(p);
      if (p.trigger) {
        Candidate gone;
        gone.pair = p;
        events.push_back({Event::Type::TriggerExit, gone});
      }
    } else {
      const Candidate& c = m_candidates[m_order[i++]];
      Pair& p = m_pairs[j++];
      if (c.distance <= (p.trigger ? kStayDistance : kCollisionStayDistance)) {
        m_next.push_back(p);
        continue;
      }
      releaseMemo(p);
      if (p.trigger) events.push_back({Event::Type::TriggerExit, c});
    }
  }
  m_pairs.swap(m_next);
  // The new state is in place before any handler runs, so a handler that removes a collider
  // ends exactly the pairs that are still touching.
  deliver(events);
  events.swap(m_events);
}

void ContactTracker::sortCandidates() {
  const size_t n = m_candidates.size();
  m_order.resize(n);
  // Ids below 2^26 and fewer than 4096 candidates pack (lo, hi, index) into one word.
  constexpr int kIndexBits = 12, kIdBits = 26;
  bool packs = n < (size_t(1) << kIndexBits);
  for (size_t k = 0; k < n && packs; ++k) packs = m_candidates[k].pair.hi < (uint64_t(1) << kIdBits);
  if (packs) {
    m_packed.resize(n);
    for (size_t k = 0; k < n; ++k) {
      const Pair& p = m_candidates[k].pair;
      m_packed[k] = p.lo << (kIdBits + kIndexBits) | p.hi << kIndexBits | k;
    }
    std::sort(m_packed.begin(), m_packed.end());
    for (size_t k = 0; k < n; ++k) m_order[k] = static_cast<uint32_t>(m_packed[k] & ((1u << kIndexBits) - 1));
    return;
  }
  m_keys.resize(n);
  for (size_t k = 0; k < n; ++k)
    m_keys[k] = {m_candidates[k].pair.lo, m_candidates[k].pair.hi, static_cast<uint32_t>(k)};
  std::sort(m_keys.begin(), m_keys.end(), [](const SortKey& l, const SortKey& r) {
    const int cmp = compareKeys(l, r);
    return cmp != 0 ? cmp < 0 : l.index < r.index;
  });
  for (size_t k = 0; k < n; ++k) m_order[k] = m_keys[k].index;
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
    if (p.a == &c || p.b == &c) {
      releaseMemo(p);
      if (p.trigger) {
        Candidate gone;
        gone.pair = p;
        events.push_back({Event::Type::TriggerExit, gone});
      }
    } else {
      m_pairs[w++] = p;
    }
  }
  m_pairs.resize(w);
  // The leaving side is going inactive: only the other side hears about it.
  for (const Event& e : events) {
    Collider& other = e.contact.pair.a == &c ? *e.contact.pair.b : *e.contact.pair.a;
    deliverTrigger(false, other, c);
  }
}

void ContactTracker::deliver(const std::vector<Event>& events) {
  for (const Event& e : events) {
    Collider& a = *e.contact.pair.a;
    Collider& b = *e.contact.pair.b;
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
        deliverCollision(e.contact, true);
        if (a.m_world && b.m_world) deliverCollision(e.contact, false);
        break;
    }
  }
}

namespace {

// Farther apart than the stay distance by more than this, GJK's own rounding cannot have it
// otherwise: a pair is kept by its memo, or dropped by its bounds, only past this margin.
constexpr float kGapSlack = 0.0005f;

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
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(sa, sb, &simplex, &epa);
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  if (!out.m_hasResult || !(out.m_distance <= kCollisionStayDistance)) return false;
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
  // The collector holds the point on B; A's lies the distance along the normal from it.
  const btVector3 onB = out.m_pointInWorld;
  const btVector3 onA = onB + out.m_normalOnBInWorld * out.m_distance;
  memo.witnessA = fromBt(in.m_transformA.invXform(onA));
  memo.witnessB = fromBt(in.m_transformB.invXform(onB));
  return true;
}

bool ContactTracker::receives(const GameObject& o) const {
  return o.activeInHierarchy() && (m_dying.empty() || !m_dying.count(&o));
}

namespace {

// The collider's own object, then its body's object if that is another one.
template <typename F>
void forEachReceiver(Collider& self, F&& call) {
  GameObject& own = self.gameObject();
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
      if (!comp->isActiveAndEnabled() || !receives(o)) continue;
      if (enter) comp->onTriggerEnter(other);
      else comp->onTriggerExit(other);
    }
  });
}

void ContactTracker::deliverCollision(const Candidate& c, bool toA) {
  Collider& self = toA ? *c.pair.a : *c.pair.b;
  Collider& other = toA ? *c.pair.b : *c.pair.a;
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
