#pragma once
// Engine-internal: the state behind PhysicsWorld, shared by its implementation files
// (PhysicsWorld.cpp: registration; PhysicsStep.cpp: stepping; ActorBuilder.cpp: Bullet objects;
// ContactTracker.cpp: contact events).
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerOverlaps.h"

namespace shelf {

class GameObject;

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& self;

  // Bullet, in construction order (destroyed in reverse).
  btDefaultCollisionConfiguration config;
  TriggerDispatcher dispatcher;  // trigger pairs measured apart from Bullet's manifolds
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  ShelfDynamicsWorld world;
  struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;

  std::vector<RigidBody*> bodies;               // registration order
  std::vector<PhysicsActor*> statics;           // creation order
  std::vector<ConstantForce*> forces;           // registration order
  std::vector<PhysicsActor*> settlingTriggers;  // static triggers awake for their first step
  std::vector<Collider*> dirtyColliders;        // owner to be worked out again
  std::vector<RigidBody*> dirtyBodies;          // to be rebuilt
  std::unordered_set<const GameObject*> dying;  // being destroyed, still in the hierarchy
  ContactTracker contacts;
  uint64_t nextColliderId = 1;
  long steps = 0;
  float dampingStep = 1.0f / 60.0f;  // step the bodies' damping is computed for

  // Structure (PhysicsWorld.cpp).
  void flush();
  void resolveColliders();
  void markColliderDirty(Collider& c);
  void markBodyDirty(RigidBody& rb);
  RigidBody* ownerOf(const Collider& c) const;
  void detach(Collider& c);

  // Bullet objects (ActorBuilder.cpp).
  PhysicsActor* buildStatic(Collider& c);
  void rebuildBody(RigidBody& rb);
  void destroyActor(PhysicsActor* a);
  void destroyBodyActors(RigidBody& rb, bool collidersDirty);
  void applyKinematic(RigidBody& rb);
  void applySettings(RigidBody& rb);
  void applyDamping(RigidBody& rb, float dt);
  void wakeTouching(const btCollisionObject* o);
  void placeFollowers(const PhysicsActor& bodyActor);

  // Stepping (PhysicsStep.cpp).
  void readTransforms();
  void applyConstantForces();
  void writeTransforms();
  void settleTriggers();
  void noteSleepers();
};

/// The object's world pose, read the cheap way for root objects.
void readPose(const GameObject& o, Vec3& position, Quat& rotation);
/// Sets the object's world pose and returns what the transform now reads back.
void writePose(GameObject& o, const Vec3& position, const Quat& rotation, Vec3& readPosition, Quat& readRotation);

}  // namespace shelf
