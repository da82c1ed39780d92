#pragma once
// Where the booth's effects begin: each function is called once, at the moment it names, by
// the part of the booth that sees it happen. The sparks of a hit and the burst of a win are
// drawn from here; the sounds are the game's own and play elsewhere.
#include "engine/core/Math.h"

namespace shelf {
class GameObject;
class Scene;
}  // namespace shelf

namespace shelf::booth::effects {

/// A cork's first touch of a prize: `point` is the contact (world, metres), `velocity` the
/// cork's velocity as of the frame before (m/s). Called by the cork, in the physics step of the touch.
void corkHitPrize(Scene& scene, const Vec3& point, const Vec3& velocity);

/// A prize has landed on the catching floor and is won: `point` is where it touched (world,
/// metres). Called once per prize, in the physics step of the landing.
void prizeLanded(Scene& scene, GameObject& prize, const Vec3& point);

}  // namespace shelf::booth::effects
