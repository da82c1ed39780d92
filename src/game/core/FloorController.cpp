#include "game/core/FloorController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collision.h"
#include "game/core/GameManager.h"
#include "game/data/GoodsData.h"

namespace shelf {

void FloorController::onCollisionEnter(const Collision& collision) {
  GameObject& prize = collision.root();
  if (!prize.compareTag("Goods")) return;
  GoodsData* data = prize.getComponent<GoodsData>();
  // Bouncing and rolling touch the floor again and again; a prize is queued once.
  if (!data || data->isGet) return;
  data->isGet = true;
  GameManager::getGoods.push_back(handleOf(prize));
  if (gameManager) startRoutine(gameManager->GetGoods());
}

}  // namespace shelf
