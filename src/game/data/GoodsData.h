#pragma once
// The record every prize carries on its root object: which name and picture it shows, which
// prize number it is (its template's index, its goods-table row, its win counter), and whether
// it has already touched the floor.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace shelf {

class GoodsData : public Component {
 public:
  /// Entry key of the prize's name in the prize-name string table.
  std::string GOODSNAMEKEY;
  /// Picture for panels and the collection (rendered from the template at start-up).
  TexturePtr GOODSIMAGE;
  /// Prize number: index in GameManager::goodsTemplates and row of the goods table.
  int GOODSNUMBER = 0;
  /// Set when the prize touches the floor; it is won and waits for its award.
  bool isGet = false;
};

}  // namespace shelf
