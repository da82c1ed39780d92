// The shelves (filling slots, refills after an award, the curtain respawn) and the gun button.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/platform/ProgressLog.h"
#include "game/core/GameManager.h"
#include "game/core/SpawnPointController.h"
#include "game/data/BalanceTables.h"
#include "game/data/GoodsData.h"
#include "game/data/MasterData.h"
#include "game/data/StoredValues.h"
#include "game/data/Weapon.h"
#include "game/services/AdmobBannerAd.h"
#include "game/stamina/StaminaManager.h"

namespace shelf {
// Picks a random index into goodsTemplates from the kinds unlocked so far. Level 1 reads row 0 of
// the player table. With 12 kinds unlocked and 10 templates, the draw is over 10. Callers return
// first when goodsTemplates is empty, because the lower limit of 1 would hand them an index even
// then.
int GameManager::pickGoodsNumber() {
  int unlocked = tableRow(entity_PlayerStatus, playerLevel - 1).UnlockedGoods;
  // More kinds unlocked than the booth has templates would clone nothing: stay in range.
  const int kinds = static_cast<int>(goodsTemplates.size());
  if (unlocked > kinds) {
    logError("UnlockedGoods {} at level {} exceeds the {} prize templates", unlocked, playerLevel, kinds);
    unlocked = kinds;
  }
  if (unlocked < 1) unlocked = 1;
  return scene().random().range(0, unlocked);
}

// Fills the slots at once without looking at isCollision, so the shelves must be cleared first. A
// slot with isWaitSpawn set is passed over: its pending DelayedSpawnGoods will place a prize, and
// a second one here would stand in the same spot.
void GameManager::AllSpawnGoods() {
  if (goodsTemplates.empty()) return;
  for (GameObject* point : spawnPoints) {
    auto* slot = point ? point->getComponent<SpawnPointController>() : nullptr;
    if (!slot || slot->isWaitSpawn) continue;
    const int n = pickGoodsNumber();
    // The exit of a cleared prize is not counted, so its entry has to be wiped here. Otherwise a
    // leftover 1 would become 2 when the new prize enters, and the slot would not reach 0 when
    // that prize leaves.
    slot->numberOfGoodsInArea = 0;
    if (goodsTemplates[n]) slot->placeGoods(*goodsTemplates[n]);
  }
}

void GameManager::IndividuallySpawnGoods() {
  if (goodsTemplates.empty()) return;
  for (GameObject* point : spawnPoints) {
    auto* slot = point ? point->getComponent<SpawnPointController>() : nullptr;
    if (!slot || slot->isCollision) continue;
    const int n = pickGoodsNumber();
    // The kind is drawn now, not when the delay ends, so a level gained meanwhile does not change
    // it. Slots already waiting are turned away inside the routine.
    startRoutine(slot->DelayedSpawnGoods(goodsTemplates[n]));
  }
}

void GameManager::PushRespawnButton() {
  playSE(SE_OpenUpgradePanel, 0.8f);
  startRoutine(StartRespawn());
}

Routine GameManager::StartRespawn() {
  progressLog::record("restock");
  // Stays up until the last step, so it covers the whole sequence.
  setActive(untouchableScreen, true);
  playSE(SE_CurtainClose, 0.8f);
  setActive(clothObject, true);
  if (clothAnimator) clothAnimator->setBool("IsCloseCloth", true);
  co_await seconds(0.9f);

  for (GameObject* prize : scene().findAllWithTag("Goods")) {
    GoodsData* data = prize->getComponent<GoodsData>();
    if (data && !data->isGet) {
      // Out of the physics world at once, so the new prize does not share its place for a step.
      prize->setActive(false);
      scene().destroy(*prize);
    }
  }
  // Has to come after the clearing and while the curtain is still closed, so the swap is hidden.
  AllSpawnGoods();
  co_await seconds(0.5f);

  playSE(SE_CurtainOpen, 0.8f);
  if (clothAnimator) clothAnimator->setBool("IsCloseCloth", false);
  co_await seconds(0.8f);
  setActive(untouchableScreen, false);
  setActive(clothObject, false);
}

void GameManager::CheckCanPushBulletButton() {
  const int bullets = StaminaManager::amountOfCurrentStamina;
  const MasterData& m = md();
  PrefsStore& prefs = PrefsStore::current();
  const Weapon mode = Weapon(storedShotMode(m));
  // Stands for a stored mode that matches none of the three weapons below.
  int cost = 1;
  if (mode == Weapon::ShotMachineGun)
    cost = levelRow(entity_ShotMachineGunStatus, m.SHOTMACHINE_GUN_LEVEL, prefs.getInt(m.SHOTMACHINE_GUN_LEVEL, 0))
               .NumberOfDecrease;
  else if (mode == Weapon::MachineGun)
    cost =
        levelRow(entity_MachineGunStatus, m.MACHINE_GUN_LEVEL, prefs.getInt(m.MACHINE_GUN_LEVEL, 0)).NumberOfDecrease;
  else if (mode == Weapon::ShotGun)
    cost = levelRow(entity_ShotGunStatus, m.SHOT_GUN_LEVEL, prefs.getInt(m.SHOT_GUN_LEVEL, 0)).NumberOfDecrease;

  // With 3 bullets and a cost of 4 the gun button is disabled and the advert button appears.
  const bool enough = bullets >= cost;
  if (bulletButton) bulletButton->setInteractable(enough);
  setActive(showAdButton, !enough);
}

void GameManager::PushBulletButton() {
  if (AdmobBannerAd::instance) AdmobBannerAd::instance->HideBannerAd();
  for (GameObject* o :
       {UIGroup, collectionButton, upgradeButton, helpButton, settingButton, respawnButton, shopButton, adBoostButton})
    setActive(o, false);
  const int mode = storedShotMode(md());
  // The stored mode is used as an index, so a value outside the list plays no animation but the
  // camera still switches.
  if (mode >= 0 && mode < static_cast<int>(setRifleAnimations.size()) && setRifleAnimations[mode])
    setRifleAnimations[mode]->setBool("isShooting", true);
  setActive(shootingVcamera, true);
  playSE(SE_ReadyGun, 0.6f);
}

}  // namespace shelf
