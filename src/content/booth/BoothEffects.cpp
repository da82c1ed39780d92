#include "content/booth/BoothEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace shelf::booth::effects {

void corkHitPrize(Scene&, const Vec3& point, const Vec3& velocity) {
  logDebug("cork hits a prize at {} ({:.1f} m/s)", formatVec3(point, 2), glm::length(velocity));
}

void prizeLanded(Scene&, GameObject& prize, const Vec3& point) {
  logDebug("{} lands at {}", prize.name(), formatVec3(point, 2));
}

}  // namespace shelf::booth::effects
