#include "game/shooting/BulletController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/SEManager.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

// Opened at creation rather than at the first update: a clone's first update comes a frame
// later, after the spawning frame's physics step, which would both stretch the window and
// clear a hit that step already recorded.
void BulletController::onCreate() {
  isHit = false;
  startRoutine(CloseHitWindow());
}

Routine BulletController::CloseHitWindow() {
  co_await seconds(0.8);
  isHit = true;
}

void BulletController::onCollisionEnter(const Collision& collision) {
  if (!collision.root().compareTag("Goods") || isHit) return;
  isHit = true;
  if (!SEManager::instance) return;
  const float volume = PlayerRecord::storedVolume(SE_VOLUME_KEY) * 0.4f;
  SEManager::instance->PlaySEWithDuplicationLimit(SE_Hit, volume);
}

}  // namespace shelf
