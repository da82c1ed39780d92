/*
 * Stamps each cork with the frame it was made in; the first contact outside its volley then turns
 * gravity on and hides its streak.
 */
#include "content/booth/CorkFlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

namespace shelf::booth {

void CorkFlight::onCreate() { m_volley = scene().clock().frameCount; }

void CorkFlight::onCollisionEnter(const Collision& collision) {
  GameObject& other = collision.root();
  // Two corks stamped with frame 812 pass over each other's contact here; one stamped 790 counts
  // as a hit.
  if (const CorkFlight* cork = other.getComponent<CorkFlight>(); cork && cork->volley() == m_volley) return;
  RigidBody* body = gameObject().getComponent<RigidBody>();
  if (!m_falling) {
    m_falling = true;
    if (body) body->setUseGravity(true);
    // The streak belongs to the straight flight only.
    if (GameObject* trail = gameObject().findChild("corkTrail")) trail->setActive(false);
  }
}

}  // namespace shelf::booth
