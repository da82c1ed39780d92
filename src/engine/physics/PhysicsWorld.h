#pragma once
// The scene's physics: a Bullet world created on first use (`scene.system<PhysicsWorld>()`,
// which every RigidBody and Collider does when enabled). Each fixed step of the scene
// (scene.clock().fixedDeltaTime, 1/60 s by default) it reads moved transforms, applies
// constant forces, steps Bullet once, writes the bodies' poses back and then delivers the
// contact events found in the step's contact manifolds. Same inputs, same results.
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;

namespace shelf {

class Collider;
class ConstantForce;
class RigidBody;
struct PhysicsActor;

class PhysicsWorld : public SceneSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// Gravity in m/s², world space; (0, -9.81, 0) by default.
  Vec3 gravity() const;
  void setGravity(const Vec3& metresPerSecondSquared);

  /// The closest collider hit by a ray from `origin` along `direction` (need not be unit)
  /// within `maxDistance` metres. Triggers are skipped unless `hitTriggers`.
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1.0e6f,
                                    bool hitTriggers = false);

  /// Steps run so far.
  long stepCount() const;
  /// Pairs of colliders touching or overlapping after the last step.
  size_t touchingPairCount() const;

  /// The underlying Bullet world (for benchmarks and diagnostics; game code never uses it).
  btDiscreteDynamicsWorld& bulletWorld();

  void fixedStep(Scene& scene, float dt) override;
  void objectDestroying(GameObject& o) override;
  void objectDestroyed(GameObject& o) override;
  int order() const override { return -100; }

  // Engine internals, called by the physics components.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void colliderChanged(Collider& c);
  /// The registered body a collider belongs to (nearest on its object or above), or null.
  RigidBody* ownerOf(const Collider& c) const;
  void addBody(RigidBody& rb);
  void removeBody(RigidBody& rb);
  /// Builds or rebuilds `rb` now if its colliders changed; null if it is not in this world.
  PhysicsActor* liveActor(RigidBody& rb);
  void kinematicChanged(RigidBody& rb);
  void bodySettingsChanged(RigidBody& rb);
  void addConstantForce(ConstantForce& cf);
  void removeConstantForce(ConstantForce& cf);

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace shelf
