/*
 * Keeps a body's settings and motion usable both inside and outside a physics world. Settings are
 * stored here and passed on to the world once a Bullet object exists. Motion calls go through
 * live(), which may rebuild that object first; they then act on Bullet if the body is dynamic, or
 * on stored fields if there is no world. In a world, pushes on a kinematic body are dropped.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"

namespace shelf {

namespace {
// A dynamic body's Bullet object, or null (outside a world, kinematic).
btRigidBody* dynamicBody(const PhysicsActor* a) { return a && a->dynamic ? a->rigid() : nullptr; }
}  // namespace

RigidBody::RigidBody(float mass) : m_mass(std::max(mass, 1.0e-6f)) {}

// Const readers such as velocity() come through here too, so a plain read can trigger a rebuild;
// liveActor takes a mutable body, hence the cast.
PhysicsActor* RigidBody::live() const { return m_world ? m_world->liveActor(const_cast<RigidBody&>(*this)) : nullptr; }

void RigidBody::onEnable() { scene().system<PhysicsWorld>().addBody(*this); }

void RigidBody::onDisable() {
  if (m_world) m_world->removeBody(*this);
}

void RigidBody::setMass(float kg) {
  // The floor keeps impulse / m_mass finite when 0 is passed.
  m_mass = std::max(kg, 1.0e-6f);
  if (m_world && m_actor) m_world->bodySettingsChanged(*this);
}

void RigidBody::setDrag(float perSecond) {
  // A negative drag would bring the divisor 1 + drag * dt below 1 and speed the body up, so it
  // becomes 0.
  m_drag = std::max(perSecond, 0.0f);
  if (m_world && m_actor) m_world->bodySettingsChanged(*this);
}

void RigidBody::setAngularDrag(float perSecond) {
  m_angularDrag = std::max(perSecond, 0.0f);
  if (m_world && m_actor) m_world->bodySettingsChanged(*this);
}

void RigidBody::setUseGravity(bool on) {
  if (on == m_useGravity) return;
  m_useGravity = on;
  if (m_world && m_actor) m_world->bodySettingsChanged(*this);
}

void RigidBody::setContinuousCollision(bool on) {
  if (on == m_continuous) return;
  m_continuous = on;
  if (m_world && m_actor) m_world->bodySettingsChanged(*this);
}

void RigidBody::setIsKinematic(bool kinematic) {
  if (kinematic == m_isKinematic) return;
  live();  // built first, so the switch applies to the body as it is now
  m_isKinematic = kinematic;
  // Whatever it was doing, it stops where it is.
  m_velocity = Vec3(0.0f);
  m_angularVelocity = Vec3(0.0f);
  if (m_world && m_actor) m_world->kinematicChanged(*this);
}

Vec3 RigidBody::velocity() const {
  if (const PhysicsActor* a = live()) return fromBt(a->rigid()->getLinearVelocity());
  return m_velocity;
}

void RigidBody::setVelocity(const Vec3& v) {
  if (btRigidBody* b = dynamicBody(live())) {
    b->setLinearVelocity(toBt(v));
    // Here and in the pushes below, activate(true) also restarts Bullet's sleep timer; a body left
    // asleep would hold the new velocity without moving.
    b->activate(true);
  } else if (!m_world) {
    m_velocity = v;
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (const PhysicsActor* a = live()) return fromBt(a->rigid()->getAngularVelocity());
  return m_angularVelocity;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
  if (btRigidBody* b = dynamicBody(live())) {
    b->setAngularVelocity(toBt(w));
    b->activate(true);
  } else if (!m_world) {
    m_angularVelocity = w;
  }
}

void RigidBody::addImpulse(const Vec3& impulse) {
  if (btRigidBody* b = dynamicBody(live())) {
    b->applyCentralImpulse(toBt(impulse));
    b->activate(true);
  } else if (!m_world && !m_isKinematic) {
    // With no Bullet body, the momentum becomes stored velocity: 6 N·s on 2 kg adds 3 m/s.
    m_velocity += impulse / m_mass;
  }
}

void RigidBody::addImpulseAtPosition(const Vec3& impulse, const Vec3& worldPoint) {
  if (btRigidBody* b = dynamicBody(live())) {
    // Bullet takes the arm from the centre of mass, not a world point: a hit at (1, 2, 0) with the
    // centre at (1, 1, 0) gives (0, 1, 0).
    b->applyImpulse(toBt(impulse), toBt(worldPoint) - b->getCenterOfMassPosition());
    b->activate(true);
  } else if (!m_world && !m_isKinematic) {
    m_velocity += impulse / m_mass;
  }
}

void RigidBody::addForce(const Vec3& newtons) {
  if (btRigidBody* b = dynamicBody(live())) {
    b->applyCentralForce(toBt(newtons));
    b->activate(true);
  } else if (!m_world) {
    m_pendingForce += newtons;
  }
}

void RigidBody::addTorque(const Vec3& newtonMetres) {
  if (btRigidBody* b = dynamicBody(live())) {
    b->applyTorque(toBt(newtonMetres));
    b->activate(true);
  } else if (!m_world) {
    m_pendingTorque += newtonMetres;
  }
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (const PhysicsActor* a = live()) return fromBt(a->rigid()->getCenterOfMassPosition());
  return transform().position();
}

bool RigidBody::isSleeping() const {
  const PhysicsActor* a = live();
  return a && a->rigid()->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
  if (btRigidBody* b = dynamicBody(live())) {
    // Cleared so that a later wake-up starts from rest instead of resuming the old motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void RigidBody::wakeUp() {
  if (btRigidBody* b = dynamicBody(live())) b->activate(true);
}

}  // namespace shelf
