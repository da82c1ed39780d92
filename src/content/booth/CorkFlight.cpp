#include "content/booth/CorkFlight.h"

#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

namespace shelf::booth {

void CorkFlight::onCollisionEnter(const Collision&) {
  if (auto* body = gameObject().getComponent<RigidBody>()) body->setUseGravity(true);
}

}  // namespace shelf::booth
