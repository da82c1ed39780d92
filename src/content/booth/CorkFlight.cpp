#include "content/booth/CorkFlight.h"

#include "content/booth/BoothEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

namespace shelf::booth {

void CorkFlight::onCreate() { m_volley = scene().clock().frameCount; }

void CorkFlight::update(float) {
  if (const RigidBody* body = gameObject().getComponent<RigidBody>()) m_velocity = body->velocity();
}

void CorkFlight::onCollisionEnter(const Collision& collision) {
  GameObject& other = collision.root();
  if (const CorkFlight* cork = other.getComponent<CorkFlight>(); cork && cork->volley() == m_volley) return;
  RigidBody* body = gameObject().getComponent<RigidBody>();
  if (!m_falling) {
    m_falling = true;
    if (body) body->setUseGravity(true);
    // The streak belongs to the straight flight only.
    if (GameObject* trail = gameObject().findChild("corkTrail")) trail->setActive(false);
  }
  if (!m_touchedPrize && other.compareTag("Goods")) {
    m_touchedPrize = true;
    effects::corkHitPrize(scene(), collision.point, m_velocity);
  }
}

}  // namespace shelf::booth
