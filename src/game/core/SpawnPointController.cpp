#include "game/core/SpawnPointController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/MasterData.h"
#include "game/data/StoredValues.h"

namespace shelf {

GameObject& SpawnPointController::placeGoods(const ObjectTemplate& goodsObject) {
  // Prizes stand at the top of the hierarchy: contacts identify a prize by its root object.
  return scene().instantiate(goodsObject, transform().position(), quatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
}

Routine SpawnPointController::DelayedSpawnGoods(const ObjectTemplate* goodsObject) {
  if (isWaitSpawn) co_return;
  isWaitSpawn = true;
  const MasterData& md = masterData ? *masterData : defaultMasterData();
  const int reductionLevel = PrefsStore::current().getInt(md.GOODS_SPAWN_TIME_REDUCTION_LEVEL, 0);
  const float delay =
      defaltSpawnDelayTime - BalanceTables::kSpawnDelayReductionPerLevel * static_cast<float>(reductionLevel);
  logInfo("GoodsSpawnDelayTime is {}", delay);
  co_await seconds(delay);
  while (isCollision) co_await seconds(0.5f);
  if (goodsObject) placeGoods(*goodsObject);
  isWaitSpawn = false;
}

Routine SpawnPointController::CheckGoodsInArea() {
  co_await seconds(0.8f);
  if (numberOfGoodsInArea == 0) isCollision = false;
}

void SpawnPointController::onTriggerEnter(Collider& other) {
  if (!other.gameObject().root().compareTag("Goods")) return;
  isCollision = true;
  numberOfGoodsInArea += 1;
}

void SpawnPointController::onTriggerExit(Collider& other) {
  GameObject& prize = other.gameObject().root();
  if (!prize.compareTag("Goods")) return;
  // A prize cleared away by the respawn is taken out, not moved out: AllSpawnGoods has already
  // reset the count for the prize that replaces it, so its leaving must not count again.
  if (prize.destroyed() || !prize.activeInHierarchy()) return;
  numberOfGoodsInArea -= 1;
  if (numberOfGoodsInArea == 0) startRoutine(CheckGoodsInArea());
}

}  // namespace shelf
