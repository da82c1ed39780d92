#include "content/booth/CorkImpact.h"

#include "content/booth/BoothEffects.h"
#include "content/booth/CorkFlight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/SEManager.h"
#include "game/data/PlayerRecord.h"

namespace shelf::booth {

void CorkImpact::onCollisionEnter(const Collision& collision) {
  if (m_struck) return;
  GameObject& other = collision.root();
  const CorkFlight* mine = gameObject().getComponent<CorkFlight>();
  if (const CorkFlight* cork = other.getComponent<CorkFlight>(); cork && mine && cork->volley() == mine->volley())
    return;  // a pellet of the same volley is no strike
  // Set after the volley test, so brushing a fellow pellet does not use up the one strike.
  m_struck = true;
  const bool prize = other.compareTag("Goods");
  if (BoothEffects* fx = BoothEffects::find(scene())) {
    // The normal points from what was struck to the cork: back towards the shooter.
    if (prize) fx->puffAt(collision.point, collision.normal);
    else fx->dustAt(collision.point, collision.normal);
  }
  if (!prize) knock();
}

void CorkImpact::knock() {
  const CorkFlight* mine = gameObject().getComponent<CorkFlight>();
  // Only scene roots are searched, so corks must be spawned without a parent for their volley to
  // be recognised.
  for (GameObject* root : scene().roots()) {
    if (root == &gameObject()) continue;
    const CorkImpact* other = root->getComponent<CorkImpact>();
    const CorkFlight* flight = root->getComponent<CorkFlight>();
    if (other && other->knocked() && flight && mine && flight->volley() == mine->volley()) return;
  }
  // Marked before the sound manager is checked, so the volley's knock counts as spent even if
  // nothing can play it.
  m_knocked = true;
  if (!SEManager::instance) return;
  const float volume = PrefsStore::current().getFloat(PlayerRecord::kSEVolume, 1.0f) * kKnockVolume;
  SEManager::instance->PlaySEWithDuplicationLimit(SE_Impact, volume);
}

void CorkImpact::update(float) {
  // Made in the frame after the strike rather than inside the contact callback.
  if (!m_struck || m_marked || !restingCork) return;
  m_marked = true;
  GameObject& rest = scene().instantiate(*restingCork, transform().position(), transform().rotation());
  if (RestingCork* r = rest.getComponent<RestingCork>()) r->cork = handleOf(gameObject());
}

void RestingCork::update(float) {
  if (GameObject* c = cork.get()) {
    transform().setPositionAndRotation(c->transform().position(), c->transform().rotation());
    return;
  }
  // The flag makes the removal get scheduled once, and its seconds count from the cork's
  // disappearance, not from the strike.
  if (m_shown) return;
  m_shown = true;
  for (GameObject* child : gameObject().children()) child->setActive(true);
  scene().destroy(gameObject(), kSeconds);
}

}  // namespace shelf::booth
