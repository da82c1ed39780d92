// The shop of the controller: three levelled upgrades bought with points. Unlike the weapon
// pages, an upgrade's own row marks its highest level (NextLevelPoint 0).
#include <fmt/format.h>

#include <string>

#include "engine/data/LookedUpTexts.h"
#include "engine/core/GameObject.h"
#include "engine/data/Localization.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/platform/ProgressLog.h"
#include "game/core/GameManager.h"
#include "game/data/MasterData.h"
#include "game/data/BalanceTables.h"
#include "game/data/StoredValues.h"

namespace shelf {

SHELF_LOOKS_UP("SystemStringTable", "LevelMax", "Shop-GoodsSpawnTimeReduction", "Shop-DoubleChance",
               "Shop-TripleChance");
namespace {

// The stored shop level under `key` (default 0), kept within the table's rows.
template <class T>
int storedShopLevel(const T* table, const std::string& key) {
  // Without a table there are no rows to check against, so the stored number is returned as it is.
  const int level = PrefsStore::current().getInt(key, 0);
  return table ? PlayerRecord::checkedShopLevel(key, level, *table) : level;
}

// One upgrade's level label and level-up button with its price label.
template <class T>
void showUpgrade(const T* table, const std::string& key, const std::string& pointKey, Label* levelText, Button* levelUp,
                 const std::string& maxText) {
  const int level = storedShopLevel(table, key);
  const int points = PrefsStore::current().getInt(pointKey, 0);
  // The current level's row holds the price of the next level, so a level 2 upgrade is priced from
  // row 2.
  const int price = tableRow(table, level).NextLevelPoint;
  if (levelText) levelText->text = fmt::format("Lv{}", level);
  if (!levelUp) return;
  // Compares the stored total, not the shown one, which can be lower while points are still held
  // back. At the highest level the price is 0 and this test passes for a total of 500, so the
  // branch for price 0 below has to come afterwards to disable the button again.
  levelUp->setInteractable(points >= price);
  Label* priceText = levelUp->gameObject().getComponentInChildren<Label>(true);
  if (price != 0) {
    if (priceText) priceText->text = fmt::format("{}Pt", price);
  } else {
    if (priceText) priceText->text = maxText;
    levelUp->setInteractable(false);
  }
}

}  // namespace

// Reads levels and points afresh from the store on each call, so callers write their changes first
// and then call this.
void GameManager::SetShopUI() {
  const MasterData& m = md();
  if (playerPointInShopPanel) playerPointInShopPanel->text = std::to_string(shownPoints());
  const std::string maxText = Localization::current().get(m.LOCALIZATION_SYSTEM_STRING_TABLENAME, "LevelMax");
  showUpgrade(entity_GoodsSpawnTimeReductionLevel, m.GOODS_SPAWN_TIME_REDUCTION_LEVEL, m.PLAYER_POINT_KEY,
              levelText_GoodsSpawnTimeReduction, levelUpButton_GoodsSpawnTimeReduction, maxText);
  showUpgrade(entity_DoubleChanceLevel, m.DOUBLE_CHANCE_LEVEL, m.PLAYER_POINT_KEY, levelText_DoubleChance,
              levelUpButton_DoubleChance, maxText);
  showUpgrade(entity_TripleChanceLevel, m.TRIPLE_CHANCE_LEVEL, m.PLAYER_POINT_KEY, levelText_TripleChance,
              levelUpButton_TripleChance, maxText);
}

namespace {
// Adds the upgrade's next level, or nothing once it is at its highest. The name carries the level
// being bought and the price comes from the level already held: at level 2 the entry reads "Lv3"
// with row 2's price.
template <class T>
void addShopPurchase(std::vector<GameManager::Purchase>& out, const T* table, const std::string& key,
                     const std::string& name) {
  const int level = storedShopLevel(table, key);
  const int price = tableRow(table, level).NextLevelPoint;
  if (price != 0) out.push_back({fmt::format("{} Lv{}", name, level + 1), price});
}
}  // namespace

// Lists what is still for sale whether or not the player can pay; CanBuyInShop and SetNextGoal
// compare the prices with the points themselves. The weapon field is not set here, as these
// entries belong to no gun.
std::vector<GameManager::Purchase> GameManager::shopPurchases() const {
  const MasterData& m = md();
  const Localization& loc = Localization::current();
  auto name = [&](const char* key) { return loc.get(m.LOCALIZATION_SYSTEM_STRING_TABLENAME, key); };
  std::vector<Purchase> out;
  addShopPurchase(out, entity_GoodsSpawnTimeReductionLevel, m.GOODS_SPAWN_TIME_REDUCTION_LEVEL,
                  name("Shop-GoodsSpawnTimeReduction"));
  addShopPurchase(out, entity_DoubleChanceLevel, m.DOUBLE_CHANCE_LEVEL, name("Shop-DoubleChance"));
  addShopPurchase(out, entity_TripleChanceLevel, m.TRIPLE_CHANCE_LEVEL, name("Shop-TripleChance"));
  return out;
}

bool GameManager::CanBuyInShop() const {
  const int points = PrefsStore::current().getInt(md().PLAYER_POINT_KEY, 0);
  for (const Purchase& p : shopPurchases())
    if (points >= p.price) return true;
  return false;
}

// Expects a press on a button that showUpgrade left interactable, since that is where price and
// highest level are tested. Level and price are both read before anything is written, because the
// price belongs to the level being left.
template <class T>
void GameManager::buyShopLevel(const T* table, const std::string& key) {
  PrefsStore& prefs = PrefsStore::current();
  const int level = storedShopLevel(table, key);
  const int price = tableRow(table, level).NextLevelPoint;
  // Has to come before the progress record, which reports the playerPoint that storePoints
  // refreshes. The single save below covers both the points and the new level.
  storePoints(prefs.getInt(md().PLAYER_POINT_KEY, 0) - price);
  prefs.setInt(key, level + 1);
  prefs.save();
  progressLog::record("purchase", {{"item", key}, {"level", level + 1}, {"price", price}, {"points", playerPoint}});
  playSE(SE_Upgrade, 0.8f);
  // Redraws after the write so that the rows show the new level and the next price; the goal line
  // and marks depend on the same values.
  SetShopUI();
  SetNextGoal();
}

void GameManager::PushUpgradeForGoodsSpawnTimeReduction() {
  buyShopLevel(entity_GoodsSpawnTimeReductionLevel, md().GOODS_SPAWN_TIME_REDUCTION_LEVEL);
}
void GameManager::PushUpgradeForDoubleChance() { buyShopLevel(entity_DoubleChanceLevel, md().DOUBLE_CHANCE_LEVEL); }
void GameManager::PushUpgradeForTripleChance() { buyShopLevel(entity_TripleChanceLevel, md().TRIPLE_CHANCE_LEVEL); }

// The labels are filled before the panel is activated, so it opens with current values.
void GameManager::PushShopButton() {
  playSE(SE_OpenUpgradePanel, 0.8f);
  SetShopUI();
  setActive(shopPanel, true);
}

// Buying in the shop redraws only the shop and the goal, so the points display outside it is
// refreshed here on closing.
void GameManager::PushShopPanelCloseButton() {
  playSE(SE_CloseUpgradePanel, 0.6f);
  SetEXPAndPointUI();
  setActive(shopPanel, false);
}

}  // namespace shelf
