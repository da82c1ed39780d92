// What to buy next: a mark on the weapons and shop buttons while something there can be bought,
// and one line naming the next goal once the player has won something, so the points a win
// brings always point somewhere.
#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"
#include "game/data/MasterData.h"

namespace shelf {

SHELF_LOOKS_UP("SystemStringTable", "Hint-NextGoal", "Hint-CanBuy", "Menu-Upgrade", "Menu-Shop");
namespace {

// The table's text with {0}, {1}, ... filled in; a text whose braces do not make a format (a
// translator's slip) is shown as it is rather than stopping the game.
template <class... Args>
std::string filled(const std::string& text, const Args&... args) {
  try {
    return fmt::format(fmt::runtime(text), args...);
  } catch (const fmt::format_error& e) {
    logError("string table text \"{}\" is not a valid format: {}", text, e.what());
    return text;
  }
}

}  // namespace

void GameManager::SetNextGoal() {
  const MasterData& m = md();
  PrefsStore& prefs = PrefsStore::current();
  const int points = prefs.getInt(m.PLAYER_POINT_KEY, 0);
  const std::vector<Purchase> weapons = weaponPurchases();
  const std::vector<Purchase> shop = shopPurchases();
  auto affordable = [points](const std::vector<Purchase>& list) {
    return std::find_if(list.begin(), list.end(), [points](const Purchase& p) { return points >= p.price; });
  };
  const auto weapon = affordable(weapons);
  const auto upgrade = affordable(shop);
  setActive(upgradeButtonMark, weapon != weapons.end());
  for (size_t n = 0; n < weaponCanBuyMarks.size(); ++n)
    setActive(weaponCanBuyMarks[n], std::any_of(weapons.begin(), weapons.end(), [&](const Purchase& p) {
                return p.weapon == int(n) && points >= p.price;
              }));
  setActive(shopButtonMark, upgrade != shop.end());

  if (!nextGoalText) return;
  // Before the first win there is nothing to aim for but the prizes themselves.
  const bool hasWon = points > 0 || prefs.getInt(m.PLAYER_EXP_KEY, 0) > 0 || prefs.getInt(m.PLAYER_LEVEL_KEY, 1) > 1;
  const Localization& loc = Localization::current();
  const std::string& table = m.LOCALIZATION_SYSTEM_STRING_TABLENAME;
  std::string line;
  if (hasWon && weapon != weapons.end()) {
    line = filled(loc.get(table, "Hint-CanBuy"), weapon->name, loc.get(table, "Menu-Upgrade"));
  } else if (hasWon && upgrade != shop.end()) {
    line = filled(loc.get(table, "Hint-CanBuy"), upgrade->name, loc.get(table, "Menu-Shop"));
  } else if (hasWon) {
    const Purchase* next = nullptr;
    for (const std::vector<Purchase>* list : {&weapons, &shop})
      for (const Purchase& p : *list)
        if (!next || p.price < next->price) next = &p;
    if (next) line = filled(loc.get(table, "Hint-NextGoal"), next->name, next->price, next->price - points);
  }
  nextGoalText->text = line;
  setActive(nextGoal ? nextGoal : &nextGoalText->gameObject(), !line.empty());
}

}  // namespace shelf
