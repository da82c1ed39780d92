#pragma once
// Surface properties of a collider. Two touching surfaces use the average of their values;
// a body made of several colliders uses the material of its first solid one.

namespace shelf {

struct PhysicsMaterial {
  float friction = 0.6f;     ///< Coulomb friction coefficient, 0 = ice
  float restitution = 0.0f;  ///< bounciness, 0 = no bounce, 1 = keeps all normal speed
};

}  // namespace shelf
