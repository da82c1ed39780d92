// The weapon upgrade panel of the controller: the weapon list with its lock cover, the weapon
// pages, and buying, levelling and equipping the four weapons.
#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include <string>

#include "engine/data/LookedUpTexts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/platform/ProgressLog.h"
#include "game/audio/SEManager.h"
#include "game/core/GameManager.h"
#include "game/data/MasterData.h"
#include "game/data/BalanceTables.h"
#include "game/data/StoredValues.h"
#include "game/data/Weapon.h"
#include "game/menus/FloatText.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

// The weapon names are declared with the weapons themselves.
SHELF_LOOKS_UP("SystemStringTable", "LevelMax", "Equip", "Equipped");
namespace {

// Sizes the name arrays and bounds the button numbers; it has to match the number of Weapon
// values.
constexpr int kWeapons = 4;
// Weapon names in the panel's log lines, by weapon index.
const char* const kLogNames[kWeapons] = {"ふつうの銃", "ショットガン", "マシンガン", "ショットマシンガン"};

// One row of any weapon table, reduced to what the panel reads.
struct WeaponRow {
  // In row L, the price of going from level L to L+1; row 0 holds the purchase price. A 0 in row
  // L+1 marks L as the highest level: if row 5 holds 0, level 4 is the last one sold.
  int nextLevelPoint = 0;
  float bulletSpeed = 0.0f;
  float bulletWeight = 0.0f;
  int shots = 0;  ///< per trigger pull: NumberOfShot, × NumberOfTimes for the shot-machine gun
};

// Serves the two guns whose rows give a shot count directly; the normal gun and the shot-machine
// gun build their rows in weaponRow.
template <class T>
WeaponRow spreadRow(const T* table, int level) {
  const auto& r = tableRow(table, level);
  return {r.NextLevelPoint, r.BulletSpeed, r.BulletWeight, r.NumberOfShot};
}

// Each gun has a table type of its own, so the switch picks the table and the result hides the
// difference from the panel code. An index outside the enum falls to the shot-machine gun, so
// callers keep n within 0 to 3.
WeaponRow weaponRow(const GameManager& gm, int n, int level) {
  switch (Weapon(n)) {
    case Weapon::NormalGun: {
      const auto& r = tableRow(gm.entity_NormalGunStatus, level);
      return {r.NextLevelPoint, r.BulletSpeed, r.BulletWeight, 1};
    }
    case Weapon::ShotGun: return spreadRow(gm.entity_ShotGunStatus, level);
    case Weapon::MachineGun: return spreadRow(gm.entity_MachineGunStatus, level);
    case Weapon::ShotMachineGun:
    default: {
      const auto& r = tableRow(gm.entity_ShotMachineGunStatus, level);
      // The shots of one burst times the bursts: 3 shots fired 2 times count as 6.
      return {r.NextLevelPoint, r.BulletSpeed, r.BulletWeight, r.NumberOfShot * r.NumberOfTimes};
    }
  }
}

// Returns a reference into m, so the master data has to outlive the result.
const std::string& levelKey(const MasterData& m, int n) {
  switch (Weapon(n)) {
    case Weapon::NormalGun: return m.NORMAL_GUN_LEVEL;
    case Weapon::ShotGun: return m.SHOT_GUN_LEVEL;
    case Weapon::MachineGun: return m.MACHINE_GUN_LEVEL;
    case Weapon::ShotMachineGun:
    default: return m.SHOTMACHINE_GUN_LEVEL;
  }
}

// The stored level of weapon n (read with `def`), kept where rows L and L+1 exist.
int storedWeaponLevel(const GameManager& gm, const MasterData& m, int n, int def) {
  const std::string& key = levelKey(m, n);
  const int level = PrefsStore::current().getInt(key, def);
  // Level 0 means unbought, which the normal gun can't be, so its lower bound is 1.
  const int lowest = Weapon(n) == Weapon::NormalGun ? 1 : 0;
  switch (Weapon(n)) {
    case Weapon::NormalGun:
      return gm.entity_NormalGunStatus
                 ? PlayerRecord::checkedWeaponLevel(key, level, *gm.entity_NormalGunStatus, lowest)
                 : level;
    case Weapon::ShotGun:
      return gm.entity_ShotGunStatus ? PlayerRecord::checkedWeaponLevel(key, level, *gm.entity_ShotGunStatus, lowest)
                                     : level;
    case Weapon::MachineGun:
      return gm.entity_MachineGunStatus
                 ? PlayerRecord::checkedWeaponLevel(key, level, *gm.entity_MachineGunStatus, lowest)
                 : level;
    case Weapon::ShotMachineGun:
    default:
      return gm.entity_ShotMachineGunStatus
                 ? PlayerRecord::checkedWeaponLevel(key, level, *gm.entity_ShotMachineGunStatus, lowest)
                 : level;
  }
}

// The normal gun is owned from the start; the others start unbought.
int defaultLevel(int n) { return Weapon(n) == Weapon::NormalGun ? 1 : 0; }

// Gives null for an index outside the list. setText and setInteractable skip null, so a list with
// fewer than four entries leaves out that gun's label or button.
template <class T>
T* at(const std::vector<T*>& v, int i) {
  return i >= 0 && i < int(v.size()) ? v[size_t(i)] : nullptr;
}

void setText(Label* label, std::string text) {
  if (label) label->text = std::move(text);
}

void setInteractable(GameObject* o, bool on) {
  if (!o) return;
  if (auto* b = o->getComponent<Button>()) b->setInteractable(on);
}

}  // namespace

// Writes the total without saving it, so that a caller can add the matching level or flag and save
// both together. playerPoint receives the shown total, which may differ from the number passed in.
void GameManager::storePoints(int points) {
  PrefsStore::current().setInt(md().PLAYER_POINT_KEY, points);
  playerPoint = shownPoints();
}

// m_pointsNotShown is held back from display only: with 1200 stored and 200 held back, 1000 is
// shown, while prices are still compared with 1200.
int GameManager::shownPoints() const {
  const long long shown = PrefsStore::current().getInt(md().PLAYER_POINT_KEY, 0) - m_pointsNotShown;
  return static_cast<int>(std::clamp<long long>(shown, INT_MIN, INT_MAX));
}

void GameManager::SetUpgradePanel() {
  const MasterData& m = md();
  setText(playerPointInUpgradePanel, std::to_string(shownPoints()));
  for (int n = 0; n < kWeapons; ++n)
    setText(at(WeaponLvTextsInSelectScrollView, n), fmt::format("{}", storedWeaponLevel(*this, m, n, defaultLevel(n))));
  // All marks are cleared first, so only the stored weapon's mark is left on after a change of
  // gun.
  for (GameObject* mark : weaponEquippedMarks) setActive(mark, false);
  setActive(at(weaponEquippedMarks, storedShotMode(m)), true);
  CheckShotmachineGunUnLocked();
  SetNextGoal();
}

void GameManager::CheckShotmachineGunUnLocked() {
  const MasterData& m = md();
  constexpr int shotGun = int(Weapon::ShotGun), machineGun = int(Weapon::MachineGun);
  // Row level + 1 is the one that tells whether a gun is at its highest level; see nextLevelPoint.
  const bool shotGunMax = weaponRow(*this, shotGun, storedWeaponLevel(*this, m, shotGun, 0) + 1).nextLevelPoint == 0;
  const bool machineGunMax =
      weaponRow(*this, machineGun, storedWeaponLevel(*this, m, machineGun, 0) + 1).nextLevelPoint == 0;
  // The object acts as the lock cover: it stays active until both the shotgun and the machine gun
  // are at their highest level.
  setActive(shotmachineGunUnLockedButton, !(shotGunMax && machineGunMax));
}

// Lists at most one entry for each gun: its purchase if unbought, otherwise its next level. Guns
// at their highest level are left out, and so is the shot-machine gun while locked. The gun's
// index goes along so that SetNextGoal can mark its button.
std::vector<GameManager::Purchase> GameManager::weaponPurchases() const {
  const MasterData& m = md();
  const Localization& loc = Localization::current();
  // Indexed by weapon, so the order has to follow the Weapon enum.
  static const char* const kNameKeys[kWeapons] = {"Normalgun", "Shotgun", "Machine gun", "Shotmachine Gun"};
  constexpr int shotGun = int(Weapon::ShotGun), machineGun = int(Weapon::MachineGun);
  const bool shotMachineGunUnlocked =
      weaponRow(*this, shotGun, storedWeaponLevel(*this, m, shotGun, 0) + 1).nextLevelPoint == 0 &&
      weaponRow(*this, machineGun, storedWeaponLevel(*this, m, machineGun, 0) + 1).nextLevelPoint == 0;
  std::vector<Purchase> out;
  for (int n = 0; n < kWeapons; ++n) {
    const std::string name = loc.get(m.LOCALIZATION_SYSTEM_STRING_TABLENAME, kNameKeys[n]);
    const int level = storedWeaponLevel(*this, m, n, defaultLevel(n));
    // An unbought gun is listed by its bare name with row 0's price.
    if (Weapon(n) != Weapon::NormalGun && level == 0) {
      if (Weapon(n) == Weapon::ShotMachineGun && !shotMachineGunUnlocked) continue;
      out.push_back({name, weaponRow(*this, n, 0).nextLevelPoint, n});
    } else if (weaponRow(*this, n, level + 1).nextLevelPoint != 0) {
      // Name and price come from different levels: a gun at level 3 is listed as "Lv4" with the
      // price in row 3.
      out.push_back({fmt::format("{} Lv{}", name, level + 1), weaponRow(*this, n, level).nextLevelPoint, n});
    }
  }
  return out;
}

// Uses the stored total, as the buttons do, so points not yet shown already count.
bool GameManager::CanBuyInUpgradePanel() const {
  const int points = PrefsStore::current().getInt(md().PLAYER_POINT_KEY, 0);
  for (const Purchase& p : weaponPurchases())
    if (points >= p.price) return true;
  return false;
}

// Brings the panel back to the weapon list before showing it. The list goes with the close button
// and a weapon page with the back button, so the two buttons are switched together here, in the
// back handler and on opening a page.
void GameManager::PushUpgradeButton() {
  SetUpgradePanel();
  setActive(weaponSelectScrollView, true);
  for (GameObject* page : weaponUpgradePanels) setActive(page, false);
  setActive(weaponUpgradePanelBackButton, false);
  setActive(upgradePanelCloseButton, true);
  CheckShotmachineGunUnLocked();
  playSE(SE_OpenUpgradePanel, 0.8f);
  setActive(upgradePanel, true);
}

void GameManager::PushUpgradeCloseButton() {
  playSE(SE_CloseUpgradePanel, 0.6f);
  // Equipping a gun does not call SetEquipmentInfo itself, so a change made in the panel is picked
  // up here.
  SetEquipmentInfo();
  setActive(upgradePanel, false);
}

void GameManager::PlayButtonSE() { playSE(SE_OpenUpgradePanel, 0.8f); }

void GameManager::PushWeaponUpgradePanelBackButton() {
  for (GameObject* page : weaponUpgradePanels) setActive(page, false);
  // Levelling up and equipping redraw only the weapon's page; this brings the list's levels,
  // equipped mark and lock cover up to date before it is seen again.
  SetUpgradePanel();
  playSE(SE_CloseUpgradePanel, 0.6f);
  setActive(weaponSelectScrollView, true);
  setActive(weaponUpgradePanelBackButton, false);
  setActive(upgradePanelCloseButton, true);
}

// Opens a weapon's page and also redraws it after a purchase, a level-up or an equip, reading
// everything again from the store. It hides the list but no other page, as pages are opened from a
// list where all of them are already hidden.
void GameManager::PushUpgradePanelWeaponButton(int buttonNumber) {
  const int n = buttonNumber;
  if (n < 0 || n >= kWeapons) return;
  const MasterData& m = md();
  PrefsStore& prefs = PrefsStore::current();

  setActive(weaponSelectScrollView, false);
  setActive(upgradePanelCloseButton, false);
  setActive(weaponUpgradePanelBackButton, true);
  // This stored total decides which buttons can be pressed, while the label below shows
  // shownPoints.
  const int points = prefs.getInt(m.PLAYER_POINT_KEY, 0);
  setText(playerPointInUpgradePanel, std::to_string(shownPoints()));

  const int level = storedWeaponLevel(*this, m, n, defaultLevel(n));
  const bool normalGun = Weapon(n) == Weapon::NormalGun;
  debugLog(fmt::format("{} 強化画面を開きます", kLogNames[n]));
  debugLog(fmt::format("{} 現在のレベルは{}", kLogNames[n], level));

  const WeaponRow row = weaponRow(*this, n, level);
  setText(at(weaponLvTextsInWeaponUpgradePanel, n), fmt::format("{}", level));
  setText(at(weaponPowerTexts, n), generalFloatText(weaponPower(row.bulletSpeed, row.bulletWeight)));
  setText(at(weaponNumberOfShotTexts, n), normalGun ? std::string("1") : std::to_string(row.shots));
  GameObject* lvUp = at(LvUpButtons, n);
  setText(at(weaponLvUpPointTexts, n), std::to_string(row.nextLevelPoint));
  setInteractable(lvUp, points >= row.nextLevelPoint);
  // Overrides the price and button state just set. At the highest level the current row can still
  // hold a price, so the test has to look one row further: with 0 in row 5, level 4 shows the
  // LevelMax text whatever row 4 says.
  if (weaponRow(*this, n, level + 1).nextLevelPoint == 0) {
    setText(at(weaponLvUpPointTexts, n),
            Localization::current().get(m.LOCALIZATION_SYSTEM_STRING_TABLENAME, "LevelMax"));
    setInteractable(lvUp, false);
  }

  GameObject* equip = at(equipButtons, n);
  GameObject* purchase = at(purchaseButtons, n);
  if (normalGun || level != 0) {
    if (!normalGun) setActive(lvUp, true);  // the normal gun's stays as authored
    // The gun in use has its button disabled and captioned as equipped, so it can't be chosen
    // again.
    const bool equipped = storedShotMode(m) == n;
    setInteractable(equip, !equipped);
    if (Label* caption = equip ? equip->getComponentInChildren<Label>(true) : nullptr)
      caption->text =
          Localization::current().get(m.LOCALIZATION_SYSTEM_STRING_TABLENAME, equipped ? "Equipped" : "Equip");
    setActive(equip, true);
    setActive(purchase, false);
  } else {
    // An unbought gun offers only its purchase, so level-up and equip are hidden until level 1 is
    // stored.
    setActive(lvUp, false);
    const int price = weaponRow(*this, n, 0).nextLevelPoint;
    setText(at(purchaseButtonPointText, n), std::to_string(price));
    setActive(purchase, true);
    setActive(equip, false);
    setInteractable(purchase, points >= price);
  }
  setActive(at(weaponUpgradePanels, n), true);
}

// Takes the cost from the row of the level being left, so level and cost are read before the new
// level is written. From level 2 to 3 the player pays row 2's price.
void GameManager::PushLvUpButton(int buttonNumber) {
  const int n = buttonNumber;
  if (n >= 0 && n < kWeapons) {
    const MasterData& m = md();
    PrefsStore& prefs = PrefsStore::current();
    const int level = storedWeaponLevel(*this, m, n, 1);
    const int cost = weaponRow(*this, n, level).nextLevelPoint;
    // Comes before the progress record, which reports the refreshed playerPoint; points and level
    // then go out in one save.
    storePoints(prefs.getInt(m.PLAYER_POINT_KEY, 0) - cost);
    prefs.setInt(levelKey(m, n), level + 1);
    prefs.save();
    progressLog::record(
        "purchase",
        {{"item", fmt::format("weapon{}", n)}, {"level", level + 1}, {"price", cost}, {"points", playerPoint}});
    debugLog(fmt::format("{} {} へレベルアップしました 消費ポイントは{}です", kLogNames[n], level + 1, cost));
    // Shows the new level and next price, and disables the button if points or levels have run
    // out.
    PushUpgradePanelWeaponButton(n);
  }
  playSE(SE_Upgrade, 0.8f);
  SetEXPAndPointUI();
}

void GameManager::PushPurchaseButton(int buttonNmuber) {
  const int n = buttonNmuber;
  // Starts at 1 because the normal gun is owned from the start and has no purchase.
  if (n >= 1 && n < kWeapons) {
    const MasterData& m = md();
    PrefsStore& prefs = PrefsStore::current();
    const int price = weaponRow(*this, n, 0).nextLevelPoint;
    storePoints(prefs.getInt(m.PLAYER_POINT_KEY, 0) - price);
    // Level 1 is what marks the gun as bought; from then on its page offers level-up and equip.
    prefs.setInt(levelKey(m, n), 1);
    prefs.save();
    progressLog::record(
        "purchase", {{"item", fmt::format("weapon{}", n)}, {"level", 1}, {"price", price}, {"points", playerPoint}});
    // Refreshes the list behind the page, including the goal marks, then the page itself, where
    // the purchase button gives way to the other two.
    SetUpgradePanel();
    SetEXPAndPointUI();
    PushUpgradePanelWeaponButton(n);
  }
  playSE(SE_Upgrade, 0.8f);
}

// The new mode is stored before the page is redrawn, because the redraw reads it back to decide
// which gun counts as equipped.
void GameManager::PushEquipButton(int buttonNumber) {
  PrefsStore& prefs = PrefsStore::current();
  prefs.setInt(md().SHOT_MODE_KEY, buttonNumber);
  prefs.save();
  progressLog::record("equip", {{"weapon", buttonNumber}});
  PushUpgradePanelWeaponButton(buttonNumber);
  playSE(SE_ChangeGun, 1.1f);
  CheckCanPushBulletButton();
}

// Only plays a sound, at twice the stored effect volume; the lock cover itself is switched by
// CheckShotmachineGunUnLocked.
void GameManager::PushUnLockedButton() {
  if (SEManager::instance)
    SEManager::instance->PlaySE(md().SE_Unlocked, PlayerRecord::storedVolume(md().SE_VOLUME_KEY) * 2.0f);
}

}  // namespace shelf
