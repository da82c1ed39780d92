#pragma once
// The first collider a ray meets.
#include "engine/core/Math.h"

namespace shelf {

class Collider;
class RigidBody;

struct RaycastHit {
  Collider* collider = nullptr;    ///< the collider hit
  RigidBody* rigidBody = nullptr;  ///< its body, null for a static collider
  Vec3 point{0.0f};                ///< hit point in world space, metres
  Vec3 normal{0.0f};               ///< unit surface normal at the hit point, facing the ray
  float distance = 0.0f;           ///< from the ray origin to the point, metres
};

}  // namespace shelf
