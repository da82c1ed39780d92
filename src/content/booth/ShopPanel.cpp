// The shop: three upgrades, each a strip with its badge, its name, a line saying what it does,
// its level and a level-up button showing the price beside the point coin.
#include <fmt/format.h>

#include "content/booth/BoothParts.h"
#include "content/booth/MenuKit.h"
#include "content/booth/UiKit.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HandlerBinding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace shelf::booth {

// Lays out the shop's modal card: a strip with the player's points, then the upgrade rows, which
// share one helper. The labels that change and the level-up buttons are handed to the GameManager
// as pointers, and clicks go to its handlers, so no price or level is worked out here. Both
// parts.gameManager and parts.canvas must be set beforehand, since they are dereferenced straight
// away. The list below spells out the keys that upgradeStrip assembles at run time from its key
// argument.
SHELF_LOOKS_UP("SystemStringTable", "Shop-Title", "Shop-Points", "Shop-GoodsSpawnTimeReduction", "Shop-DoubleChance",
               "Shop-TripleChance", "Shop-GoodsSpawnTimeReduction-Info", "Shop-DoubleChance-Info",
               "Shop-TripleChance-Info");
namespace {

using namespace ui;
namespace pal = ui::palette;

// Anchors at the middle of a strip's left and right edges; offsets from them run to an element's
// centre, so x is positive from the left and negative from the right.
const Vec2 kLeft{0.0f, 0.5f};
const Vec2 kRight{1.0f, 0.5f};

// One upgrade's strip; returns its level-up button. The button's first label is the price
// (the shop writes the first label among its children).
Button& upgradeStrip(Scene& scene, GameObject& card, const char* key, const char* symbol, uint32_t colour, float y,
                     Label*& levelText) {
  Image& strip =
      panel(scene, card, fmt::format("shopRow_{}", key), kCentre, Vec2(0, y), Vec2(1180, 140), pal::kCream, 30);
  strip.raycastTarget = false;
  GameObject& s = strip.gameObject();
  Image& badge = panel(scene, s, "badge", kLeft, Vec2(80, 0), Vec2(104, 104), hexColor(colour), 26, true);
  badge.raycastTarget = false;
  text(scene, badge.gameObject(), "symbol", kCentre, Vec2(0, 3), Vec2(100, 100), symbol, 56.0f, pal::kWhite);
  // Name, what it does (one line), level.
  text(scene, s, "upgradeName", kLeft, Vec2(460, 40), Vec2(580, 50), sys(fmt::format("Shop-{}", key)), 40.0f, pal::kInk,
       TextAlignH::Left);
  // The three texts differ in width but share a left edge at 170: 460 - 580/2 for name and level,
  // 480 - 620/2 here. This line ends at 790, just short of the button, which starts at 1180 - 200
  // - 180 = 800.
  text(scene, s, "upgradeInfo", kLeft, Vec2(480, -4), Vec2(620, 36), sys(fmt::format("Shop-{}-Info", key)), 24.0f,
       hexColor(0x5A4A3A), TextAlignH::Left);
  // Passed by reference, so this fills the caller's own GameManager field.
  levelText = &text(scene, s, fmt::format("levelText_{}", key), kLeft, Vec2(460, -44), Vec2(580, 44), "", 36.0f,
                    pal::kRed, TextAlignH::Left);
  Button& b = button(scene, s, fmt::format("levelUpButton_{}", key), kRight, Vec2(-200, 0), Vec2(360, 112), "",
                     pal::kRed, 44.0f);
  // Shifted right to make room for the coin: the label spans -89 to 161 of the button's -180 to
  // 180.
  caption(b)->gameObject().getComponent<RectTransform>()->place(kCentre, Vec2(36, 3), Vec2(250, 100));
  caption(b)->shows = {"SystemStringTable:LevelMax"};
  coinFollowsPrice(*caption(b), pointCoin(scene, b.gameObject(), "pointIcon", kCentre, Vec2(-122, 2), 62.0f));
  return b;
}

}  // namespace

void buildShopPanel(Scene& scene, BoothParts& parts) {
  GameManager& gm = *parts.gameManager;
  GameObject& card = modal(scene, *parts.canvas, "shopPanel", Vec2(1300, 860), "Shop-Title", &gm.shopPanel);
  Image& points = panel(scene, card, "shopPointsStrip", kTop, Vec2(0, -170), Vec2(620, 72), pal::kCream, 30);
  points.raycastTarget = false;
  text(scene, points.gameObject(), "caption", kCentre, Vec2(-150, 0), Vec2(300, 64), sys("Shop-Points"), 34.0f,
       pal::kInk, TextAlignH::Right);
  pointCoin(scene, points.gameObject(), "pointIcon", kCentre, Vec2(40, 0), 54.0f);
  gm.playerPointInShopPanel = &text(scene, points.gameObject(), "playerPointInShopPanel", kCentre, Vec2(186, 0),
                                    Vec2(220, 64), "0", 44.0f, pal::kRed, TextAlignH::Left);

  // The key must match the listed text keys, as it also names the row's objects.
  Button& respawn =
      upgradeStrip(scene, card, "GoodsSpawnTimeReduction", "≫", 0x2A9D8F, 110.0f, gm.levelText_GoodsSpawnTimeReduction);
  onClick<&GameManager::PushUpgradeForGoodsSpawnTimeReduction>(respawn, gm);
  gm.levelUpButton_GoodsSpawnTimeReduction = &respawn;
  // Rows are 155 apart and 140 tall, leaving gaps of 15.
  Button& dbl = upgradeStrip(scene, card, "DoubleChance", "×2", 0xE07A1F, -45.0f, gm.levelText_DoubleChance);
  onClick<&GameManager::PushUpgradeForDoubleChance>(dbl, gm);
  gm.levelUpButton_DoubleChance = &dbl;
  Button& triple = upgradeStrip(scene, card, "TripleChance", "×3", 0x6A4C93, -200.0f, gm.levelText_TripleChance);
  onClick<&GameManager::PushUpgradeForTripleChance>(triple, gm);
  gm.levelUpButton_TripleChance = &triple;

  onClick<&GameManager::PushShopPanelCloseButton>(closeButton(scene, card, "PushShopPanelCloseButton"), gm);
}

}  // namespace shelf::booth
