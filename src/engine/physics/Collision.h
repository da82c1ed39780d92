#pragma once
// What a component learns about a new contact in onCollisionEnter. Everything is seen from
// the receiving side: `collider` is the other one.
#include "engine/core/Math.h"

namespace shelf {

class Collider;
class GameObject;
class RigidBody;

struct Collision {
  Collider* collider = nullptr;      ///< the other collider (never null in a delivered event)
  Collider* thisCollider = nullptr;  ///< the receiving side's collider of this contact
  RigidBody* rigidBody = nullptr;    ///< the other collider's body, null if it is static
  Vec3 point{0.0f};                  ///< a contact point in world space, metres
  Vec3 normal{0.0f, 1.0f, 0.0f};     ///< unit normal pointing from the other side to this one
  Vec3 relativeVelocity{0.0f};       ///< this side's velocity minus the other's at the point, m/s
  float impulse = 0.0f;              ///< normal impulse the solver applied in this step, N·s
  int contactCount = 0;              ///< contact points between the two colliders this step

  /// The other collider's object.
  GameObject& gameObject() const;
  /// The topmost ancestor of the other collider's object (a prize's root, say).
  GameObject& root() const;
};

}  // namespace shelf
