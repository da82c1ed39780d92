/*
 * Reuses the root's GoodsData if it has one and adds it otherwise, then overwrites the name key,
 * number and picture either way.
 */
#include "content/booth/PrizeData.h"

#include "engine/core/GameObject.h"
#include "game/data/GoodsData.h"

namespace shelf::booth {

void attachPrizeData(GameObject& root, const std::string& nameKey, int number, const TexturePtr& picture) {
  GoodsData* data = root.getComponent<GoodsData>();
  if (!data) data = &root.addComponent<GoodsData>();
  data->GOODSNAMEKEY = nameKey;
  data->GOODSNUMBER = number;
  data->GOODSIMAGE = picture;
}

}  // namespace shelf::booth
