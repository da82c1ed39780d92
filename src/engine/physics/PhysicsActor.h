#pragma once
// Engine-internal: what the physics world keeps per Bullet collision object. Not included by
// game code (it pulls in Bullet).
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/core/Math.h"

namespace shelf {

class Collider;
class GameObject;
class RigidBody;

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct PhysicsActor {
  enum class Kind {
    Static,    ///< one static collider (solid or trigger), placed from its object
    Body,      ///< a RigidBody's solid colliders: one shape or a compound
    Follower,  ///< one trigger collider of a RigidBody, carried along with it
  };
  Kind kind = Kind::Static;
  RigidBody* body = nullptr;                        ///< owner of a Body or Follower
  GameObject* object = nullptr;                     ///< whose transform places the actor
  btCollisionObject* bt = nullptr;                  ///< a btRigidBody except for followers
  btCollisionShape* shape = nullptr;                ///< owned, compound children included
  std::vector<Collider*> colliders;                 ///< by compound child index; null once detached
  btTransform offset = btTransform::getIdentity();  ///< actor frame in the object's frame
  btTransform offsetInv = btTransform::getIdentity();
  btVector3 unitInertia{1, 1, 1};  ///< principal inertia of one kilogram
  bool compound = false;
  bool trigger = false;
  bool dynamic = false;    ///< moved by the solver (its body is not kinematic)
  bool ghost = false;      ///< a body without solid colliders: touches nothing
  float ccdRadius = 0.0f;  ///< > 0: swept along its path when moving fast
  // The object pose last read or written, to notice code moving the object, and its
  // transform's change count and the hierarchy's stamp then (while both hold it is unmoved).
  Vec3 syncedPosition{0.0f};
  Quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint64_t syncedChanges = ~uint64_t(0);
  uint64_t syncedHierarchy = 0;
  std::vector<PhysicsActor*> followers;  ///< a Body's trigger colliders
  // Asleep as the last step began, and as this one began after being so at the last one: then
  // Bullet measured none of its pairs with another such actor in either step, and if it is still
  // asleep after the step those pairs stand as they did (a new actor starts awake here).
  bool asleepAtLastStep = false;
  bool quiet = false;
  // Velocities as the step began: what a collision reports as the speed of impact.
  btVector3 stepLinearVelocity{0, 0, 0};
  btVector3 stepAngularVelocity{0, 0, 0};

  btRigidBody* rigid() const { return btRigidBody::upcast(bt); }
  /// The collider of a contact point's shape index (-1 outside compounds).
  Collider* colliderAt(int index) const {
    if (!compound) return colliders.empty() ? nullptr : colliders.front();
    return index >= 0 && index < static_cast<int>(colliders.size()) ? colliders[index] : nullptr;
  }
  /// Whether a pair of this actor and another such one can have changed in the last step.
  bool stayedQuiet() const { return quiet && !bt->isActive(); }
  static PhysicsActor* of(const btCollisionObject* o) {
    return o ? static_cast<PhysicsActor*>(o->getUserPointer()) : nullptr;
  }
};

/// Which actor pairs may touch: never parts of one body, never two triggers, and two
/// unmoving actors only when a trigger and a kinematic body meet.
bool actorsMayTouch(const PhysicsActor& a, const PhysicsActor& b);

/// Bullet's world with its speculative (CCD) contacts visible, so contact events can skip
/// them: their points are predictions, not touches.
class ShelfDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const { return m_predictiveManifolds; }
  /// Bullet frees speculative contacts only at the next step: drop those of an object that
  /// is leaving now, so that nothing is left pointing at it.
  void releasePredictiveContactsOf(const btCollisionObject* o) {
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
      btPersistentManifold* m = m_predictiveManifolds[i];
      if (m->getBody0() != o && m->getBody1() != o) continue;
      m_dispatcher1->releaseManifold(m);
      m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
      m_predictiveManifolds.pop_back();
    }
  }
};

}  // namespace shelf
