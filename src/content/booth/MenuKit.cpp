/*
 * Builds small pieces of menu layout and keeps a price label and its coin in step. The coin is a
 * plain image; coinFollowsPrice() reads where both were placed, works out two positions for the
 * price, and leaves a component on the price that picks between them every frame. Place both
 * before calling it.
 */
#include "content/booth/MenuKit.h"

#include "content/booth/MenuPictures.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace shelf::booth::ui {
namespace {

// Lives on the price's object, which stays active while the coin comes and goes.
class CoinFollowsPrice : public Component {
 public:
  Label* price = nullptr;
  GameObject* coin = nullptr;
  float besideCoinX = 0.0f, aloneX = 0.0f;

  void update(float) override {
    // Only the first character counts: "1200" is a number, while "Level MAX" and an empty text are
    // not.
    const bool number = !price->text.empty() && price->text[0] >= '0' && price->text[0] <= '9';
    if (coin->activeSelf() != number) coin->setActive(number);
    // Written every frame, so an x set on the price elsewhere does not last.
    if (RectTransform* rt = price->rectTransform()) rt->anchoredPosition.x = number ? besideCoinX : aloneX;
  }
};

}  // namespace

void coinFollowsPrice(Label& price, Image& coin) {
  auto& c = price.gameObject().addComponent<CoinFollowsPrice>();
  c.price = &price;
  c.coin = &coin.gameObject();
  const RectTransform* priceRect = price.rectTransform();
  const RectTransform* coinRect = coin.rectTransform();
  // For a coin at -70, 40 wide, and a price at 30, 160 wide, the pair spans -90 to 110 and aloneX
  // is 10.
  c.besideCoinX = priceRect ? priceRect->anchoredPosition.x : 0.0f;
  // Both sit at the same anchor of the button: alone, the price takes the middle of the pair.
  if (priceRect && coinRect)
    c.aloneX = (coinRect->anchoredPosition.x - coinRect->sizeDelta.x * 0.5f + priceRect->anchoredPosition.x +
                priceRect->sizeDelta.x * 0.5f) * 0.5f;
}

Image& pointCoin(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, float size) {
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
  // In a strip 500 wide the caption spans -235 to 45 and the figure 10 to 230, so long texts can
  // meet in the middle.
  text(scene, s, "caption", kCentre, Vec2(-size.x * 0.19f, 0), Vec2(size.x * 0.56f, size.y - 8), captionText,
       fontSize * 0.72f, palette::kInk, TextAlignH::Left);
  return text(scene, s, figureName, kCentre, Vec2(size.x * 0.24f, 2), Vec2(size.x * 0.44f, size.y - 4), "", fontSize,
              palette::kRed, TextAlignH::Right);
}

}  // namespace shelf::booth::ui
