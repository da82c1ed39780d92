// PhysicsWorld's fixed step, phase by phase: reading the objects' poses into Bullet, forces,
// the simulation, writing poses back, triggers and sleepers, then the contact events.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace shelf {

namespace {
// True when the actor's object surely stands where it was last read or written (neither its
// transform chain nor the hierarchy changed since); otherwise notes the stamps for this read.
bool unmovedSinceSync(PhysicsActor& a) {
  const uint64_t changes = a.object->transform().changeCount();
  const uint64_t hierarchy = a.object->scene().hierarchyStamp();
  if (changes == a.syncedChanges && hierarchy == a.syncedHierarchy) return true;
  a.syncedChanges = changes;
  a.syncedHierarchy = hierarchy;
  return false;
}
}  // namespace

void PhysicsWorld::Impl::readTransforms() {
  for (RigidBody* rb : bodies) {
    PhysicsActor* a = rb->m_actor;
    if (!a) continue;
    Vec3 p;
    Quat q;
    bool moved = false;
    if (!unmovedSinceSync(*a)) {
      readPose(*a->object, p, q);
      moved = p != a->syncedPosition || q != a->syncedRotation;
    }
    btRigidBody* b = a->rigid();
    if (moved) {
      // Code moved the object: a dynamic body is teleported, a kinematic one driven there.
      a->syncedPosition = p;
      a->syncedRotation = q;
      const btTransform t = toBt(p, q) * a->offset;
      b->setWorldTransform(t);
      if (a->dynamic) {
        b->setInterpolationWorldTransform(t);
        b->activate(true);
      }
      placeFollowers(*a);
    } else if (!a->followers.empty() && b->isActive()) {
      placeFollowers(*a);
    }
    a->stepLinearVelocity = b->getLinearVelocity();
    a->stepAngularVelocity = b->getAngularVelocity();
  }
  for (PhysicsActor* a : statics) {
    if (unmovedSinceSync(*a)) continue;
    Vec3 p;
    Quat q;
    readPose(*a->object, p, q);
    if (p == a->syncedPosition && q == a->syncedRotation) continue;
    a->syncedPosition = p;
    a->syncedRotation = q;
    a->bt->setWorldTransform(toBt(p, q) * a->offset);
    // A static that moves once may move again: keep it awake, with fresh bounds.
    a->bt->forceActivationState(ACTIVE_TAG);
    settlingTriggers.erase(std::remove(settlingTriggers.begin(), settlingTriggers.end(), a), settlingTriggers.end());
    world.updateSingleAabb(a->bt);
    wakeTouching(a->bt);
  }
}

void PhysicsWorld::Impl::applyConstantForces() {
  for (ConstantForce* cf : forces) {
    if (!cf->isActiveAndEnabled()) continue;
    RigidBody* rb = cf->gameObject().getComponent<RigidBody>();
    if (!rb || rb->m_world != &self || !rb->m_actor || !rb->m_actor->dynamic) continue;
    const Quat& q = rb->m_actor->syncedRotation;
    const Vec3 force = cf->m_force + q * cf->m_relativeForce;
    const Vec3 torque = cf->m_torque + q * cf->m_relativeTorque;
    btRigidBody* b = rb->m_actor->rigid();
    if (force != Vec3(0.0f)) b->applyCentralForce(toBt(force));
    if (torque != Vec3(0.0f)) b->applyTorque(toBt(torque));
    if (force != Vec3(0.0f) || torque != Vec3(0.0f)) b->activate(true);
  }
}

void PhysicsWorld::Impl::writeTransforms() {
  for (RigidBody* rb : bodies) {
    PhysicsActor* a = rb->m_actor;
    if (!a || !a->dynamic || !a->bt->isActive()) continue;
    const btTransform t = a->bt->getWorldTransform() * a->offsetInv;
    writePose(*a->object, fromBt(t.getOrigin()), fromBt(t.getRotation()), a->syncedPosition, a->syncedRotation);
    a->syncedChanges = a->object->transform().changeCount();
  }
}

void PhysicsWorld::Impl::noteSleepers() {
  // After everything that wakes a body before the step (code moving it, forces, new triggers).
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    PhysicsActor* a = PhysicsActor::of(objects[i]);
    if (!a) continue;
    const bool asleep = !objects[i]->isActive();
    a->quiet = asleep && a->asleepAtLastStep;
    a->asleepAtLastStep = asleep;
  }
}

void PhysicsWorld::Impl::settleTriggers() {
  for (PhysicsActor* a : settlingTriggers) a->bt->forceActivationState(ISLAND_SLEEPING);
  settlingTriggers.clear();
}

void PhysicsWorld::fixedStep(Scene&, float dt) {
  Impl& m = *m_impl;
  if (dt != m.dampingStep) {
    m.dampingStep = dt;
    for (RigidBody* rb : m.bodies) m.applyDamping(*rb, dt);
  }
  m.flush();
  m.readTransforms();
  m.applyConstantForces();
  m.noteSleepers();
  m.dispatcher.beginStep();
  m.world.stepSimulation(dt, 0, dt);
  m.writeTransforms();
  m.settleTriggers();
  ++m.steps;
  m.contacts.afterStep(m.dispatcher, m.world.predictiveManifolds(), m.dispatcher.touches());
}

}  // namespace shelf
