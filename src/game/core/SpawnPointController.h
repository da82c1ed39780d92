#pragma once
// One place on a shelf: a trigger volume that counts the prizes standing in it and, once it
// has been empty for a while, takes a new prize after a delay.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/data/BalanceTables.h"

namespace shelf {

class ObjectTemplate;
class MasterData;

class SpawnPointController : public Component {
 public:
  const MasterData* masterData = nullptr;
  /// The slot counts as occupied (a new slot does, until its first prize has come and gone).
  bool isCollision = true;
  /// A delayed refill of this slot is pending.
  bool isWaitSpawn = false;
  /// Prize colliders inside the trigger volume.
  int numberOfGoodsInArea = 0;
  /// Base refill delay in seconds; each shop level of the respawn reduction takes 0.1 s off.
  const float defaltSpawnDelayTime = BalanceTables::kDefaultSpawnDelay;

  /// Refills this slot with a clone of `goodsObject` once the delay has passed and the slot
  /// is free; a slot with a refill already pending ignores the request.
  Routine DelayedSpawnGoods(const ObjectTemplate* goodsObject);
  /// Confirms after 0.8 s that the slot is still empty.
  Routine CheckGoodsInArea();
  /// Places a clone of `goodsObject` on this slot, turned to face the player.
  GameObject& placeGoods(const ObjectTemplate& goodsObject);

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace shelf
