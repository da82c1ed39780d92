// PhysicsWorld's bookkeeping: the Bullet world, registering bodies, colliders and forces,
// rebuilding what changed, and raycasts. The fixed step itself is in PhysicsStep.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace shelf {

namespace {

// Touching surfaces use the average of their values (Bullet multiplies them, which makes a
// frictionless or bounceless side win every time).
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Two sides of 0.6 and 0.0 give 0.3, where a product would give 0. The cap of 10 holds even when
  // the surfaces are set far higher.
  return std::min((a->getFriction() + b->getFriction()) * 0.5f, 10.0f);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Removes every occurrence and keeps the order of the rest; a pointer that is not in the list
// changes nothing, so callers need not check first.
template <typename T>
void eraseValue(std::vector<T*>& v, const T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

// A root object's local pose is its world pose, so it is taken as stored, without arithmetic. Both
// branches thus yield a world pose that readTransforms can compare exactly with the synced one.
void readPose(const GameObject& o, Vec3& position, Quat& rotation) {
  const Transform& t = o.transform();
  if (!o.parent()) {
    position = t.localPosition();
    rotation = t.localRotation();
  } else {
    position = t.position();
    rotation = t.rotation();
  }
}

// Hands back the pose as read again, not as passed in: going through a parent's transform can
// round it. readTransforms tests with !=, so keeping the unrounded value would make the next step
// take the body for moved by code and teleport it.
void writePose(GameObject& o, const Vec3& position, const Quat& rotation, Vec3& readPosition, Quat& readRotation) {
  Transform& t = o.transform();
  if (!o.parent()) {
    t.setLocalPosition(position);
    t.setLocalRotation(rotation);
  } else {
    t.setPosition(position);
    t.setRotation(rotation);
  }
  readPose(o, readPosition, readRotation);
}

namespace {
// Bullet's default pools hold 4096 contact manifolds and pair algorithms (4.4 MB, all written
// when made); the booth never has more than a few hundred of either, and past the pool Bullet
// takes each from the heap.
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : self(owner),
      config(poolSizes()),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config),
      contacts(dying) {
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Sleeping and static objects keep their bounds; whatever moves them refreshes them.
  world.setForceUpdateAllAabbs(false);
  // Push overlaps apart without adding speed: otherwise a prize that lands sinking a
  // little pops back up, hops and rocks, and reports new contacts as it does.
  world.getSolverInfo().m_splitImpulse = true;
  // Bullet's default of -0.04 splits only overlaps deeper than 4 cm; at 0 the shallow ones are
  // pushed apart without added speed too.
  world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  // Both callbacks are Bullet globals, so they apply to every Bullet world in the process, not
  // just this one.
  gCalculateCombinedFrictionCallback = averageFriction;
  gCalculateCombinedRestitutionCallback = averageRestitution;
}

PhysicsWorld::Impl::~Impl() {
  // Components outlive a world only in odd teardown orders: leave them pointing nowhere.
  auto forget = [](Collider* c) {
    if (!c) return;
    c->m_world = nullptr;
    c->m_actor = nullptr;
  };
  // A collider still waiting for its first flush has no actor, so only this list reaches it.
  // Colliders that are built are found through their actors below, before those are destroyed.
  for (Collider* c : dirtyColliders) forget(c);
  // Walks a copy, as does the loop over the statics, so that destroying actors cannot upset the
  // iteration.
  for (RigidBody* rb : std::vector<RigidBody*>(bodies)) {
    if (PhysicsActor* a = rb->m_actor) {
      for (Collider* c : a->colliders) forget(c);
      for (PhysicsActor* f : a->followers) forget(f->colliders.front());
    }
    destroyBodyActors(*rb, false);
    rb->m_world = nullptr;
  }
  for (PhysicsActor* a : std::vector<PhysicsActor*>(statics)) {
    forget(a->colliders.front());
    destroyActor(a);
  }
  for (ConstantForce* cf : forces) cf->m_world = nullptr;
}

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return fromBt(m_impl->world.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) {
  m_impl->world.setGravity(toBt(g));
  for (RigidBody* rb : m_impl->bodies)
    if (rb->m_actor) {
      m_impl->applySettings(*rb);
      // A sleeping body is not integrated: without this it would hang where it rests although
      // gravity now pulls another way.
      rb->m_actor->rigid()->activate(true);
    }
}

long PhysicsWorld::stepCount() const { return m_impl->steps; }
size_t PhysicsWorld::touchingPairCount() const { return m_impl->contacts.pairCount(); }
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return m_impl->world; }

// --- Registration ----------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
  if (c.m_world == this) return;
  c.m_world = this;
  c.m_actor = nullptr;
  // Ids rise and are not reused, so a collider that is removed and added again sorts as the newest
  // in the contact events. Its actor is only built by the next flush.
  c.m_id = m_impl->nextColliderId++;
  c.m_pairHead = -1;
  m_impl->markColliderDirty(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.m_world != this) return;
  // Detaching needs m_actor and may queue the body for a rebuild. The tracker is told last, when
  // the collider has no world, actor or queue entry left, so exit events go out with it already
  // gone.
  m_impl->detach(c);
  c.m_ownerDirty = false;
  eraseValue(m_impl->dirtyColliders, &c);
  c.m_world = nullptr;
  m_impl->contacts.colliderRemoved(c);
}

void PhysicsWorld::colliderChanged(Collider& c) {
  if (c.m_world == this) m_impl->markColliderDirty(c);
}

RigidBody* PhysicsWorld::ownerOf(const Collider& c) const { return m_impl->ownerOf(c); }

void PhysicsWorld::addBody(RigidBody& rb) {
  if (rb.m_world == this) return;
  rb.m_world = this;
  rb.m_actor = nullptr;
  m_impl->bodies.push_back(&rb);
  m_impl->markBodyDirty(rb);
  // Colliders below it may so far be static or belong to a body further up.
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>())
    if (c->m_world == this) m_impl->markColliderDirty(*c);
}

void PhysicsWorld::removeBody(RigidBody& rb) {
  if (rb.m_world != this) return;
  // The velocities are saved into the component before the Bullet body goes, so they outlive the
  // removal. Without an actor the component's own values stand.
  if (PhysicsActor* a = rb.m_actor) {
    rb.m_velocity = fromBt(a->rigid()->getLinearVelocity());
    rb.m_angularVelocity = fromBt(a->rigid()->getAngularVelocity());
    m_impl->destroyBodyActors(rb, true);
  }
  rb.m_world = nullptr;
  rb.m_dirty = false;
  eraseValue(m_impl->bodies, &rb);
  eraseValue(m_impl->dirtyBodies, &rb);
}

PhysicsActor* PhysicsWorld::liveActor(RigidBody& rb) {
  if (rb.m_world != this) return nullptr;
  // Any waiting collider may turn out to belong to this body, so one is enough to flush. A flush
  // can destroy actors: pointers fetched before this call may be stale.
  if (rb.m_dirty || !m_impl->dirtyColliders.empty()) m_impl->flush();
  return rb.m_actor;
}

void PhysicsWorld::kinematicChanged(RigidBody& rb) {
  if (rb.m_world == this && rb.m_actor) m_impl->applyKinematic(rb);
}

void PhysicsWorld::bodySettingsChanged(RigidBody& rb) {
  if (rb.m_world == this && rb.m_actor) m_impl->applySettings(rb);
}

void PhysicsWorld::addConstantForce(ConstantForce& cf) {
  if (cf.m_world == this) return;
  cf.m_world = this;
  m_impl->forces.push_back(&cf);
}

void PhysicsWorld::removeConstantForce(ConstantForce& cf) {
  if (cf.m_world != this) return;
  cf.m_world = nullptr;
  eraseValue(m_impl->forces, &cf);
}

// The contact tracker holds a reference to this set, so from here until objectDestroyed the
// object's components get no more events.
void PhysicsWorld::objectDestroying(GameObject& o) { m_impl->dying.insert(&o); }

// The set is keyed by address: an entry left behind would silence a later object allocated in the
// same place.
void PhysicsWorld::objectDestroyed(GameObject& o) { m_impl->dying.erase(&o); }

void PhysicsWorld::Impl::markColliderDirty(Collider& c) {
  // The flag means "already in the list" and keeps the entry single; whoever takes a collider out
  // of the list must clear it as well.
  if (c.m_ownerDirty) return;
  c.m_ownerDirty = true;
  dirtyColliders.push_back(&c);
}

void PhysicsWorld::Impl::markBodyDirty(RigidBody& rb) {
  if (rb.m_dirty) return;
  rb.m_dirty = true;
  dirtyBodies.push_back(&rb);
}

// The nearest body wins, starting at the collider's own object: with bodies on both parent and
// grandparent, the parent's is taken. Bodies not registered here are passed over, and null means
// the collider is static.
RigidBody* PhysicsWorld::Impl::ownerOf(const Collider& c) const {
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    for (RigidBody* rb : o->getComponents<RigidBody>())
      if (rb->m_world == &self) return rb;
  return nullptr;
}

void PhysicsWorld::Impl::detach(Collider& c) {
  PhysicsActor* a = c.m_actor;
  if (!a) return;
  c.m_actor = nullptr;
  switch (a->kind) {
    case PhysicsActor::Kind::Static: destroyActor(a); break;
    case PhysicsActor::Kind::Follower:
      // Must leave the body's list before it is destroyed, or placing the followers would reach a
      // freed actor.
      if (a->body && a->body->m_actor) eraseValue(a->body->m_actor->followers, a);
      destroyActor(a);
      break;
    // The slot is nulled, not erased, because contacts name children by index: dropping B from {A,
    // B, C} leaves {A, null, C}, and index 2 still finds C.
    case PhysicsActor::Kind::Body:
      // The shape keeps the child until the rebuild; its contacts are ignored meanwhile.
      std::replace(a->colliders.begin(), a->colliders.end(), &c, static_cast<Collider*>(nullptr));
      if (a->body) markBodyDirty(*a->body);
      break;
  }
}

void PhysicsWorld::Impl::resolveColliders() {
  std::vector<Collider*> list;
  // Taking the list away first lets colliders marked during the loop collect in a fresh one, which
  // flush picks up in its next round.
  list.swap(dirtyColliders);
  for (Collider* c : list) {
    if (!c->m_ownerDirty || c->m_world != &self) continue;
    c->m_ownerDirty = false;
    // When a collider changes owner, detaching it marks the old body for a rebuild and the line
    // below marks the new one.
    if (c->m_actor) detach(*c);
    if (RigidBody* owner = ownerOf(*c)) markBodyDirty(*owner);
    else buildStatic(*c);
  }
}

void PhysicsWorld::Impl::flush() {
  // Colliders go first because they decide which bodies need rebuilding. Whatever is marked
  // meanwhile is handled by another round, until both lists are empty.
  while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
    resolveColliders();
    std::vector<RigidBody*> list;
    list.swap(dirtyBodies);
    for (RigidBody* rb : list)
      if (rb->m_dirty && rb->m_world == &self) rebuildBody(*rb);
  }
}

// --- Queries ---------------------------------------------------------------------------

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, bool triggers)
      : ClosestRayResultCallback(from, to), hitTriggers(triggers) {
    // The default sub-simplex cast stops a centimetre short on round shapes.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  // Runs before any shape is tested, so filtered objects cannot hide something behind them.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const PhysicsActor* a = PhysicsActor::of(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return a && !a->ghost && (hitTriggers || !a->trigger);
  }
  // Bullet calls this only for hits no farther than the best so far, so the last call's child
  // belongs to the final hit. Resetting to -1 keeps a compound's index from clinging to a nearer
  // plain shape.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // Inside a compound, Bullet reports the child's index as the "triangle".
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  bool hitTriggers;
  int child = -1;
};
}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                bool hitTriggers) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected along with zero and negative values.
  if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
  // Pending rebuilds and objects moved since the last step must reach Bullet first, or the ray
  // would meet the old scene. A raycast can therefore rebuild, move and wake actors.
  m_impl->flush();
  m_impl->readTransforms();
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction / len * maxDistance);
  RayCallback cb(from, to, hitTriggers);
  m_impl->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const PhysicsActor* a = PhysicsActor::of(cb.m_collisionObject);
  Collider* c = a ? a->colliderAt(cb.child) : nullptr;
  // A compound child without a collider counts as a miss; the ray is not continued to whatever
  // lies behind.
  if (!c) return std::nullopt;
  RaycastHit hit;
  hit.collider = c;
  hit.rigidBody = c->attachedRigidBody();
  hit.point = fromBt(cb.m_hitPointWorld);
  hit.normal = glm::normalize(fromBt(cb.m_hitNormalWorld));
  // The ray is exactly maxDistance long whatever the length of direction, so the fraction scales
  // to metres: 0.25 of 20 is 5.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return hit;
}

}  // namespace shelf
