#pragma once
// Gives a prize object its game record (GoodsData): name key, number and picture. Calling it
// again on the same object updates the record instead of adding a second one.
#include <string>

#include "engine/render/Texture.h"

namespace shelf {
class GameObject;
}

namespace shelf::booth {

void attachPrizeData(GameObject& root, const std::string& nameKey, int number, const TexturePtr& picture);

}  // namespace shelf::booth
