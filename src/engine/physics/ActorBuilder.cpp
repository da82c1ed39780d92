// The Bullet objects behind colliders and bodies: building, rebuilding, switching, freeing.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace shelf {

namespace {

// Turns colliders and rigid bodies into the Bullet objects that simulate them. A collider without
// a body becomes its own static object, while the solids of one body are merged into a single
// rigid body and its triggers become separate objects that are carried along with it. Each actor
// stores an offset that links its Bullet frame to the pose of the game object, or for a carried
// trigger to the body's Bullet frame. Rebuilding reads the old velocities, destroys the old
// actors, builds new ones and then applies mass, gravity, damping and CCD settings. Destruction
// wakes neighbours before the object leaves the world, and collider back pointers must be cleared
// along with their actor.
constexpr float kLinearSleep = 0.1f;    // m/s: slower than this for 2 s and a body sleeps
constexpr float kAngularSleep = 0.15f;  // rad/s

Vec3 absScale(const GameObject& o) { return glm::abs(o.transform().lossyScale()); }

// The collider's pose relative to the body object's world pose (p, q), centre included.
btTransform poseInBody(const Collider& c, const Vec3& p, const Quat& q) {
  // The result is in metres, because the body's own scale is not divided out. With an unrotated
  // body at (10, 0, 0) and a collider centre at world (12, 1, 0), the offset is (2, 1, 0).
  const Transform& t = c.transform();
  const Quat inv = glm::inverse(q);
  return toBt(inv * (t.transformPoint(c.center()) - p), glm::normalize(inv * t.rotation()));
}

void deleteShape(btCollisionShape* shape) {
  if (!shape) return;
  // A Bullet compound does not own its children, so they are deleted here first. Only one level is
  // walked, which is enough for the flat compounds that rebuildBody makes.
  if (shape->isCompound()) {
    auto* compound = static_cast<btCompoundShape*>(shape);
    for (int i = compound->getNumChildShapes() - 1; i >= 0; --i) delete compound->getChildShape(i);
  }
  delete shape;
}

// Radius of the largest sphere the shape surely contains: the swept sphere of CCD.
float inscribedRadius(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  // A box of 1 x 0.4 x 2 m has half extents 0.5, 0.2 and 1, so the radius is 0.2.
  const btVector3 half = (hi - lo) * 0.5f;
  return std::min(half.x(), std::min(half.y(), half.z()));
}

}  // namespace

// The broadphase asks this for a pair of actors, so a pair refused here never reaches narrowphase.
// Two triggers ignore each other, and so do parts of one body.
bool actorsMayTouch(const PhysicsActor& a, const PhysicsActor& b) {
  if (a.ghost || b.ghost) return false;
  if (a.body && a.body == b.body) return false;
  if (a.trigger && b.trigger) return false;
  // Of two sides that are not dynamic, one must be a trigger and one must have a body. A kinematic
  // body is therefore noticed by a static trigger, but a static floor inside that trigger is not.
  if (!a.dynamic && !b.dynamic) return (a.trigger || b.trigger) && (a.body || b.body);
  return true;
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const PhysicsActor* a = PhysicsActor::of(static_cast<btCollisionObject*>(p0->m_clientObject));
  const PhysicsActor* b = PhysicsActor::of(static_cast<btCollisionObject*>(p1->m_clientObject));
  // Objects without an actor fall back to Bullet's usual group and mask test, which both sides
  // must pass.
  if (!a || !b)
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
  return actorsMayTouch(*a, *b);
}

PhysicsActor* PhysicsWorld::Impl::buildStatic(Collider& c) {
  contacts.shapesChanged();
  auto* a = new PhysicsActor;
  a->kind = PhysicsActor::Kind::Static;
  a->object = &c.gameObject();
  a->colliders = {&c};
  a->trigger = c.isTrigger();
  const Vec3 scale = absScale(*a->object);
  a->shape = c.createShape(scale);
  // The centre is given in local units, so it is scaled here: centre (0, 1, 0) at scale 2 lies 2 m
  // from the origin.
  a->offset = btTransform(btQuaternion::getIdentity(), toBt(c.center() * scale));
  a->offsetInv = a->offset.inverse();
  readPose(*a->object, a->syncedPosition, a->syncedRotation);

  // Zero mass is what makes Bullet treat the body as static.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, a->shape);
  info.m_startWorldTransform = toBt(a->syncedPosition, a->syncedRotation) * a->offset;
  info.m_friction = c.material().friction;
  info.m_restitution = c.material().restitution;
  auto* body = new btRigidBody(info);
  body->setUserPointer(a);
  if (a->trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  a->bt = body;
  world.addRigidBody(body);  // static solids sleep: no narrowphase against sleeping bodies
  // A new trigger stays awake for its first step, to see the bodies already asleep inside it;
  // after that what it holds changes only when a body moves, and a moving body is awake.
  if (a->trigger) {
    // This has to follow addRigidBody, which puts static bodies to sleep and would undo it.
    body->forceActivationState(ACTIVE_TAG);
    settlingTriggers.push_back(a);
  }
  statics.push_back(a);
  c.m_actor = a;
  return a;
}

namespace {
// Every collider in the world that belongs to `rb` (nested bodies keep their own).
void gatherColliders(GameObject& o, const RigidBody& rb, std::vector<Collider*>& solids,
                     std::vector<Collider*>& triggers) {
  for (Collider* c : o.getComponents<Collider>()) {
    // The walk also enters the subtrees of nested bodies, so this ownership test is what keeps
    // their colliders out.
    if (!c->isActiveAndEnabled() || c->attachedRigidBody() != &rb) continue;
    (c->isTrigger() ? triggers : solids).push_back(c);
  }
  for (GameObject* child : o.children()) gatherColliders(*child, rb, solids, triggers);
}
}  // namespace

void PhysicsWorld::Impl::rebuildBody(RigidBody& rb) {
  contacts.shapesChanged();
  // Live velocities are read from Bullet before the old actor is destroyed. A body without an
  // actor starts from the stored values instead.
  Vec3 v = rb.m_velocity, w = rb.m_angularVelocity;
  if (rb.m_actor) {
    const btRigidBody* old = rb.m_actor->rigid();
    v = fromBt(old->getLinearVelocity());
    w = fromBt(old->getAngularVelocity());
    // The colliders need not be marked dirty, since those still belonging to this body are linked
    // to the new actors below.
    destroyBodyActors(rb, false);
  }
  rb.m_dirty = false;
  GameObject& obj = rb.gameObject();
  Vec3 p;
  Quat q;
  readPose(obj, p, q);
  std::vector<Collider*> solids, triggers;
  gatherColliders(obj, rb, solids, triggers);

  auto* a = new PhysicsActor;
  a->kind = PhysicsActor::Kind::Body;
  a->body = &rb;
  a->object = &obj;
  a->dynamic = !rb.m_isKinematic;
  a->syncedPosition = p;
  a->syncedRotation = q;
  if (solids.size() == 1) {
    Collider& c = *solids.front();
    a->shape = c.createShape(absScale(c.gameObject()));
    a->offset = poseInBody(c, p, q);
    // Inertia is kept for a mass of 1 kg and multiplied by the real mass later, so a new mass
    // needs no new shape.
    a->shape->calculateLocalInertia(1.0f, a->unitInertia);
    if (a->shape->isConvex()) a->ccdRadius = inscribedRadius(*a->shape);
  } else if (solids.size() > 1) {
    // Children placed about the body's principal axes, so the body turns about its real
    // centre of mass with its real inertia.
    btCompoundShape placed(false);
    std::vector<btCollisionShape*> kids;
    std::vector<btTransform> poses;
    std::vector<btScalar> masses;
    btScalar total = 0;
    for (Collider* c : solids) {
      const Vec3 scale = absScale(c->gameObject());
      kids.push_back(c->createShape(scale));
      poses.push_back(poseInBody(*c, p, q));
      // The floor keeps the total above zero for the division below. Volumes of 1 and 3 become
      // shares of 0.25 and 0.75, which sum to 1 and so give the inertia per kilogram.
      masses.push_back(std::max(c->volume(scale), 1.0e-9f));
      total += masses.back();
      placed.addChildShape(poses.back(), kids.back());
    }
    for (btScalar& m : masses) m /= total;
    btTransform principal;
    placed.calculatePrincipalAxisTransform(masses.data(), principal, a->unitInertia);
    auto* compound = new btCompoundShape(false, static_cast<int>(kids.size()));
    const btTransform toPrincipal = principal.inverse();
    // Two equal boxes at x = 0 and x = 2 have their centre of mass at x = 1, so they are stored at
    // -1 and 1 and the offset carries the 1.
    for (size_t i = 0; i < kids.size(); ++i) compound->addChildShape(toPrincipal * poses[i], kids[i]);
    a->shape = compound;
    a->offset = principal;
    a->compound = true;
  } else {
    // No solid collider: the body still moves (a trigger carrier, a bare rocket), touching
    // nothing itself.
    a->shape = new btSphereShape(0.05f);
    // This is the inertia of a 1 m cube per kilogram: (1 + 1) / 12 = 1/6 on each axis. The tiny
    // sphere's own inertia is not used.
    a->unitInertia = btVector3(1, 1, 1) / 6.0f;
    a->ghost = true;
  }
  // Bullet reads a zero inertia component as infinite and would never turn the body about that
  // axis.
  a->unitInertia.setMax(btVector3(1e-9f, 1e-9f, 1e-9f));
  // The order must match the compound's children, because contacts find their collider by child
  // index.
  a->colliders = solids;
  a->offsetInv = a->offset.inverse();

  btRigidBody::btRigidBodyConstructionInfo info(a->dynamic ? rb.m_mass : 0.0f, nullptr, a->shape,
                                                a->dynamic ? a->unitInertia * rb.m_mass : btVector3(0, 0, 0));
  info.m_startWorldTransform = toBt(p, q) * a->offset;
  if (!solids.empty()) {
    // A body has one friction and one restitution, so the first solid in hierarchy order decides
    // for all of them.
    info.m_friction = solids.front()->material().friction;
    info.m_restitution = solids.front()->material().restitution;
  }
  info.m_linearSleepingThreshold = kLinearSleep;
  info.m_angularSleepingThreshold = kAngularSleep;
  auto* body = new btRigidBody(info);
  body->setUserPointer(a);
  if (!a->dynamic) {
    // Zero mass has just flagged the body static. It must be flagged kinematic instead before it
    // is added, as Bullet sorts bodies by these flags on entry.
    body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                            ~btCollisionObject::CF_STATIC_OBJECT);
    body->forceActivationState(DISABLE_DEACTIVATION);
  }
  a->bt = body;
  rb.m_actor = a;
  for (Collider* c : solids) c->m_actor = a;
  world.addRigidBody(body);
  // Adding a dynamic body gives it the world's gravity, so the body's own gravity choice has to be
  // applied afterwards.
  applySettings(rb);
  if (a->dynamic) {
    body->setLinearVelocity(toBt(v));
    body->setAngularVelocity(toBt(w));
    if (rb.m_pendingForce != Vec3(0.0f)) body->applyCentralForce(toBt(rb.m_pendingForce));
    if (rb.m_pendingTorque != Vec3(0.0f)) body->applyTorque(toBt(rb.m_pendingTorque));
  }
  // Forces collected before the body existed count once; for a kinematic body they are dropped.
  rb.m_pendingForce = rb.m_pendingTorque = Vec3(0.0f);

  for (Collider* c : triggers) {
    auto* f = new PhysicsActor;
    f->kind = PhysicsActor::Kind::Follower;
    f->body = &rb;
    f->object = &c->gameObject();
    f->colliders = {c};
    f->trigger = true;
    f->dynamic = a->dynamic;
    f->shape = c->createShape(absScale(c->gameObject()));
    // The offset is relative to the body's Bullet frame, not its object's origin. With the centre
    // of mass at x = 1 and the trigger at x = 3, it is 2.
    f->offset = a->offsetInv * poseInBody(*c, p, q);
    auto* co = new btCollisionObject;
    co->setCollisionShape(f->shape);
    co->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    co->forceActivationState(DISABLE_DEACTIVATION);
    co->setWorldTransform(body->getWorldTransform() * f->offset);
    co->setUserPointer(f);
    f->bt = co;
    world.addCollisionObject(co);
    a->followers.push_back(f);
    c->m_actor = f;
  }
}

// The body must already have an actor; unlike applyDamping, this does not check.
void PhysicsWorld::Impl::applySettings(RigidBody& rb) {
  PhysicsActor* a = rb.m_actor;
  btRigidBody* b = a->rigid();
  if (a->dynamic) {
    b->setMassProps(rb.m_mass, a->unitInertia * rb.m_mass);
    b->updateInertiaTensor();
  }
  // Bullet keeps gravity as a force, so it follows the mass.
  if (rb.m_useGravity) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(world.getGravity());
  } else {
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  applyDamping(rb, dampingStep);
  const bool ccd = a->dynamic && rb.m_continuous && a->ccdRadius > 0.0f;
  // A threshold of zero switches CCD off. A radius of 0.5 gives a threshold of 0.5 m of motion per
  // step and a swept sphere of 0.45.
  b->setCcdMotionThreshold(ccd ? a->ccdRadius : 0.0f);
  b->setCcdSweptSphereRadius(ccd ? a->ccdRadius * 0.9f : 0.0f);
}

void PhysicsWorld::Impl::applyDamping(RigidBody& rb, float dt) {
  if (!rb.m_actor) return;
  // Bullet scales velocity by (1 - d)^dt each step; pick d so that this is 1 / (1 + drag dt).
  auto damping = [dt](float drag) {
    // With drag 1 and dt 0.02, d = 1 - 1.02^-50, about 0.628, and (1 - d)^0.02 gives back 1 / 1.02
    // per step. The guard also avoids dividing by a zero dt.
    return drag <= 0.0f || dt <= 0.0f ? 0.0f : 1.0f - std::pow(1.0f + dt * drag, -1.0f / dt);
  };
  rb.m_actor->rigid()->setDamping(damping(rb.m_drag), damping(rb.m_angularDrag));
}

// Switches between kinematic and dynamic while keeping the shapes and actors. The velocity is
// zeroed in both directions.
void PhysicsWorld::Impl::applyKinematic(RigidBody& rb) {
  PhysicsActor* a = rb.m_actor;
  btRigidBody* b = a->rigid();
  // Taking the objects out and adding them again discards their old pairs, so the filter judges
  // them anew with the changed dynamic flag.
  world.removeRigidBody(b);
  for (PhysicsActor* f : a->followers) world.removeCollisionObject(f->bt);
  a->dynamic = !rb.m_isKinematic;
  for (PhysicsActor* f : a->followers) f->dynamic = a->dynamic;
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->clearForces();
  if (rb.m_isKinematic) {
    b->setMassProps(0.0f, btVector3(0, 0, 0));
    b->setCollisionFlags((b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                         ~btCollisionObject::CF_STATIC_OBJECT);
    b->forceActivationState(DISABLE_DEACTIVATION);
    // From here on its velocity comes from how far code moves it in a step.
    b->setInterpolationWorldTransform(b->getWorldTransform());
    b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  } else {
    b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // A non-zero mass also clears the static flag that zero mass had set.
    b->setMassProps(rb.m_mass, a->unitInertia * rb.m_mass);
    b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0.0f);
  }
  world.addRigidBody(b);
  for (PhysicsActor* f : a->followers) world.addCollisionObject(f->bt);
  applySettings(rb);
}

void PhysicsWorld::Impl::placeFollowers(const PhysicsActor& bodyActor) {
  // Bullet does not move these plain collision objects itself, so they stay behind unless placed
  // again after the body moves.
  for (PhysicsActor* f : bodyActor.followers) f->bt->setWorldTransform(bodyActor.bt->getWorldTransform() * f->offset);
}

void PhysicsWorld::Impl::wakeTouching(const btCollisionObject* o) {
  // Bodies resting on something that goes away must not hang in the air.
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsWorld::Impl::destroyActor(PhysicsActor* a) {
  contacts.shapesChanged();
  if (a->bt) {
    world.releasePredictiveContactsOf(a->bt);
    dispatcher.forget(a->bt);
    // This must come before the removal, which drops the contact manifolds that wakeTouching
    // searches.
    wakeTouching(a->bt);
    if (btRigidBody* b = a->rigid()) world.removeRigidBody(b);
    else world.removeCollisionObject(a->bt);
    delete a->bt;
  }
  // The shape goes after the Bullet object that points to it.
  deleteShape(a->shape);
  // Only static actors are in these two lists. Pointers held by colliders or by the body are left
  // for the caller to clear.
  if (a->kind == PhysicsActor::Kind::Static) {
    statics.erase(std::remove(statics.begin(), statics.end(), a), statics.end());
    settlingTriggers.erase(std::remove(settlingTriggers.begin(), settlingTriggers.end(), a), settlingTriggers.end());
  }
  delete a;
}

void PhysicsWorld::Impl::destroyBodyActors(RigidBody& rb, bool collidersDirty) {
  PhysicsActor* a = rb.m_actor;
  if (!a) return;
  // Followers go first, because the list holding them is deleted with the body's actor.
  for (PhysicsActor* f : a->followers) {
    Collider* c = f->colliders.front();
    c->m_actor = nullptr;
    if (collidersDirty) markColliderDirty(*c);
    destroyActor(f);
  }
  for (Collider* c : a->colliders) {
    if (!c) continue;
    c->m_actor = nullptr;
    if (collidersDirty) markColliderDirty(*c);
  }
  destroyActor(a);
  rb.m_actor = nullptr;
}

}  // namespace shelf
