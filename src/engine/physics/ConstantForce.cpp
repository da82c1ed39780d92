/*
 * Registers the component with the scene's physics world while enabled; without a world to leave,
 * disabling does nothing.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace shelf {

ConstantForce::ConstantForce(const Vec3& force) : m_force(force) {}

void ConstantForce::onEnable() { scene().system<PhysicsWorld>().addConstantForce(*this); }

void ConstantForce::onDisable() {
  if (m_world) m_world->removeConstantForce(*this);
}

}  // namespace shelf
