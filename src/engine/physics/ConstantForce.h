#pragma once
// Pushes the RigidBody on the same object with a fixed force and torque on every physics
// step while this component is enabled (a rocket's thrust, say).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace shelf {

class PhysicsWorld;

class ConstantForce : public Component {
 public:
  explicit ConstantForce(const Vec3& force = Vec3(0.0f));

  /// Force in newtons, world space.
  Vec3 force() const { return m_force; }
  void setForce(const Vec3& newtons) { m_force = newtons; }
  /// Force in newtons in the object's local space (turns with the body).
  Vec3 relativeForce() const { return m_relativeForce; }
  void setRelativeForce(const Vec3& newtons) { m_relativeForce = newtons; }
  /// Torque in N·m, world space.
  Vec3 torque() const { return m_torque; }
  void setTorque(const Vec3& newtonMetres) { m_torque = newtonMetres; }
  /// Torque in N·m in the object's local space.
  Vec3 relativeTorque() const { return m_relativeTorque; }
  void setRelativeTorque(const Vec3& newtonMetres) { m_relativeTorque = newtonMetres; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  Vec3 m_force;
  Vec3 m_relativeForce{0.0f};
  Vec3 m_torque{0.0f};
  Vec3 m_relativeTorque{0.0f};
  PhysicsWorld* m_world = nullptr;
};

}  // namespace shelf
