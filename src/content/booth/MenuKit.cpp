/*
 * Builds two small menu pieces on top of the panel and text helpers, leaving their taps to
 * whatever lies behind.
 */
#include "content/booth/MenuKit.h"

#include "content/booth/MenuPictures.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace shelf::booth::ui {

Image& pointCoin(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, float size) {
  // White and square-cornered, so the texture alone gives the coin its colour and round shape.
  Image& coin = panel(scene, parent, std::move(name), anchor, pos, Vec2(size), Color(1.0f), 0);
  coin.texture = pointCoinPicture();
  coin.raycastTarget = false;
  return coin;
}

Label& figureRow(Scene& scene, GameObject& parent, const std::string& rowName, Vec2 pos, Vec2 size,
                 const std::string& captionText, const std::string& figureName, float fontSize) {
  Image& strip = panel(scene, parent, rowName, kCentre, pos, size, palette::kCream, int(size.y * 0.3f));
  strip.raycastTarget = false;
  GameObject& s = strip.gameObject();
  // On a strip 100 wide the caption covers -47 to 9 and the figure 2 to 46; their opposite
  // alignments keep short texts apart.
  text(scene, s, "caption", kCentre, Vec2(-size.x * 0.19f, 0), Vec2(size.x * 0.56f, size.y - 8), captionText,
       fontSize * 0.72f, palette::kInk, TextAlignH::Left);
  return text(scene, s, figureName, kCentre, Vec2(size.x * 0.24f, 2), Vec2(size.x * 0.44f, size.y - 4), "", fontSize,
              palette::kRed, TextAlignH::Right);
}

}  // namespace shelf::booth::ui
