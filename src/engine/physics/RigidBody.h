#pragma once
// A body moved by the physics world. Its colliders are those on its object and below it (up
// to the next RigidBody). Dynamic bodies write their pose into the object's transform after
// each step; kinematic ones follow the transform and push dynamic bodies without being
// pushed. Moving a dynamic body's transform from code teleports it (its velocity is kept).
// Values can be set before the body joins a world (a template, a fresh clone); they apply
// when it does.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace shelf {

class PhysicsWorld;
struct PhysicsActor;

class RigidBody : public Component {
 public:
  /// mass in kilograms (> 0).
  explicit RigidBody(float mass = 1.0f);

  /// Mass in kilograms; can change at any time (the inertia scales with it).
  float mass() const { return m_mass; }
  void setMass(float kg);
  /// Linear drag in 1/s: each step the velocity is divided by (1 + drag * dt).
  float drag() const { return m_drag; }
  void setDrag(float perSecond);
  /// Angular drag in 1/s, applied like drag.
  float angularDrag() const { return m_angularDrag; }
  void setAngularDrag(float perSecond);
  /// Kinematic bodies are not moved by physics: switching on stops the body where it is.
  bool isKinematic() const { return m_isKinematic; }
  void setIsKinematic(bool kinematic);
  /// Whether the world's gravity pulls this body.
  bool useGravity() const { return m_useGravity; }
  void setUseGravity(bool on);
  /// Continuous collision detection for a fast body with one convex collider (on by
  /// default): it is swept along its path, so it cannot pass through thin objects.
  bool continuousCollision() const { return m_continuous; }
  void setContinuousCollision(bool on);

  /// Linear velocity of the centre of mass in m/s, world space. Setting it (or pushing)
  /// has no effect on a kinematic body, which moves only with its transform.
  Vec3 velocity() const;
  void setVelocity(const Vec3& metresPerSecond);
  /// Angular velocity in rad/s, world space.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& radiansPerSecond);

  /// Instantaneous change of momentum (N·s, world space) at the centre of mass: the
  /// velocity changes by impulse / mass at once.
  void addImpulse(const Vec3& impulse);
  /// The same, applied at a world point: also changes the spin.
  void addImpulseAtPosition(const Vec3& impulse, const Vec3& worldPoint);
  /// A force in newtons (world space) applied during the next step only.
  void addForce(const Vec3& newtons);
  /// A torque in N·m (world space) applied during the next step only.
  void addTorque(const Vec3& newtonMetres);

  /// Centre of mass in world space, metres.
  Vec3 worldCenterOfMass() const;

  /// A sleeping body is not simulated until something touches or wakes it.
  bool isSleeping() const;
  void sleep();
  void wakeUp();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  /// The live Bullet body, built now if colliders changed; null outside a world.
  PhysicsActor* live() const;

  float m_mass;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  bool m_isKinematic = false;
  bool m_useGravity = true;
  bool m_continuous = true;
  // Kept here while the body is outside a world; handed over when it joins one.
  Vec3 m_velocity{0.0f};
  Vec3 m_angularVelocity{0.0f};
  Vec3 m_pendingForce{0.0f};
  Vec3 m_pendingTorque{0.0f};

  PhysicsWorld* m_world = nullptr;
  PhysicsActor* m_actor = nullptr;
  bool m_dirty = false;  // colliders changed: rebuild before it is next used
};

}  // namespace shelf
