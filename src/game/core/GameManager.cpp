/*
 * Brings the booth to its opening state and fills the HUD from stored values and balance tables.
 * onCreate loads the level; onStart then sets which panels show, opens the gates that apply,
 * refreshes the displays and stocks the shelves. The two display methods can be called again after
 * a change, since they work everything out anew from the in-memory values, the store and the
 * tables. References the booth leaves unset are skipped by the small helpers, so a partial scene
 * still runs.
 */
#include "game/core/GameManager.h"
#include "game/data/BalanceTables.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/data/Settings.h"
#include "engine/platform/WebPage.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/data/MasterData.h"
#include "game/data/PlayerRecord.h"
#include "game/data/StoredValues.h"
#include "game/data/Weapon.h"
#include "game/stamina/StaminaManager.h"

namespace shelf {

// The equipped-weapon display names the weapon by its index.
SHELF_LOOKS_UP_EACH([] {
  // Keep these strings the same as the name keys SetEquipmentInfo passes to show, and in
  // weapon-index order, as the index goes into each description.
  const char* const names[] = {"Normalgun", "Shotgun", "Machine gun", "Shotmachine Gun"};
  std::vector<LookedUpText> keys;
  for (int i = 0; i < 4; ++i) keys.push_back({"SystemStringTable", names[i], fmt::format("the name of weapon {}", i)});
  return keys;
});
namespace {

void setText(Label* label, std::string text) {
  if (label) label->text = std::move(text);
}

// A figure in millions with two decimals: x / 1000000 * 100 in single precision, rounded
// half to even, divided by 100.
std::string millions(int x) {
  // For example 1234567 gives 123.4567, rounds to 123 and prints "1.23M"; the tie 1125000 gives
  // 112.5, goes to the even 112 and prints "1.12M".
  const float v = static_cast<float>(x) / 1000000.0f * 100.0f;
  const float rounded = std::nearbyint(v) / 100.0f;
  return fmt::format("{:.2f}M", rounded);
}

}  // namespace

// The fallback lets callers use the result without a null check.
const MasterData& GameManager::md() const { return masterData ? *masterData : defaultMasterData(); }

// Silent while audioSource is unset. The volume is read from the store on each call, so a changed
// setting applies from the next sound.
void GameManager::playSE(const AudioClipPtr& clip, float factor) {
  if (!audioSource || !clip) return;
  audioSource->playOneShot(clip, PlayerRecord::storedVolume(md().SE_VOLUME_KEY) * factor);
}

void GameManager::onCreate() {
  setActive(shootingVcamera, false);
  // Must happen before onStart, whose HUD refresh picks the EXP row by this level.
  playerLevel = storedPlayerLevel(md(), entity_PlayerStatus);
}

void GameManager::onStart() {
  audioSource = gameObject().getComponent<AudioSource>();

  setActive(standbyVcamera, true);
  setActive(pointAndLevelUI, true);
  if (bulletButton) bulletButton->gameObject().setActive(true);
  setActive(bulletAndShowAdButton, true);
  setActive(countDownObject, true);
  setActive(equipmentInfo, true);

  // This loop also hides the terms and review panels, so it has to run before CheckTerms and
  // CheckReviewRequest, which may show them again.
  for (GameObject* o : {getItemPanel, upgradePanel, lvUpMessage, newGoodsMessage, showAdButton, collectionPanel,
                        GoodsInfoPanel, reviewRequestPanel, helpMenuPanel, helpPanel, settingPanel, shopPanel,
                        checkTermsPanel, untouchableScreen, clothObject})
    setActive(o, false);
  for (auto* group : {&getPointMessageGroup, &getBonusPointMessageGroup, &chanceTextGroups})
    for (GameObject* o : *group) setActive(o, false);

  CheckTerms();
  CheckReviewRequest();
  SetEXPAndPointUI();
  SetEquipmentInfo();
  SetPlayerSetting();
  AllSpawnGoods();
}

void GameManager::CheckTerms() {
  if (PrefsStore::current().getInt(PlayerRecord::kIsCheckTerms, 0) == 0) setActive(checkTermsPanel, true);
}

void GameManager::SetEXPAndPointUI() {
  PrefsStore& prefs = PrefsStore::current();
  // A row with Exp 0 marks the highest level: there is nothing left to earn, so the else branch
  // empties the bar and shows "MAX".
  const int levelExp = tableRow(entity_PlayerStatus, playerLevel).Exp;
  if (levelExp != 0) {
    // A true 0 is simply read again from the store at each refresh, so whoever changes playerEXP
    // must store it too.
    if (playerEXP == 0) playerEXP = prefs.getInt(md().PLAYER_EXP_KEY, 0);
    nextLevelEXP = levelExp;
    if (expSlider) {
      expSlider->setRange(0.0f, static_cast<float>(nextLevelEXP));
      expSlider->setValue(static_cast<float>(playerEXP));
    }
    // The level's need alone picks the format for both figures: 50000 of 2000000 reads
    // "0.05M/2.00M". Exactly 1000000 is still written out in full.
    if (nextLevelEXP > 1000000) {
      setText(expText, millions(playerEXP) + "/" + millions(nextLevelEXP));
      logInfo("{}EXP", static_cast<float>(playerEXP) / 1000000.0f);
    } else {
      const int shownMax = expSlider ? static_cast<int>(expSlider->maxValue()) : nextLevelEXP;
      setText(expText, fmt::format("{}/{}", playerEXP, shownMax));
    }
    setText(levelText, std::to_string(playerLevel));
  } else {
    playerEXP = 0;
    nextLevelEXP = 0;
    if (expSlider) {
      expSlider->setRange(0.0f, 0.0f);
      expSlider->setValue(0.0f);
    }
    setText(expText, "0/0");
    setText(levelText, "MAX");
  }
  if (playerPoint == 0) playerPoint = shownPoints();
  setText(pointText, std::to_string(playerPoint));
  SetNextGoal();
}

void GameManager::SetEquipmentInfo() {
  const MasterData& m = md();
  PrefsStore& prefs = PrefsStore::current();
  const int w = storedShotMode(m);
  // Hiding every model first leaves just the equipped one visible after a weapon change.
  for (GameObject* model : weapon3DModels) setActive(model, false);

  const std::string& table = m.LOCALIZATION_SYSTEM_STRING_TABLENAME;
  Localization& loc = Localization::current();
  auto show = [&](const char* nameKey, int level, int shots, int cost) {
    setText(currentWeaponName, loc.get(table, nameKey));
    setText(currentWeaponLevel, std::to_string(level));
    setText(currentNumberOfShot, std::to_string(shots));
    setText(currentNumberOfDecrease, std::to_string(cost));
  };
  switch (Weapon(w)) {
    // The normal gun starts at level 1 and has fixed figures, one shot for one bullet; the others
    // default to level 0 and take theirs from their table row.
    case Weapon::NormalGun: show("Normalgun", prefs.getInt(m.NORMAL_GUN_LEVEL, 1), 1, 1); break;
    case Weapon::ShotGun: {
      const int level = prefs.getInt(m.SHOT_GUN_LEVEL, 0);
      const auto& r = levelRow(entity_ShotGunStatus, m.SHOT_GUN_LEVEL, level);
      show("Shotgun", level, r.NumberOfShot, r.NumberOfDecrease);
      break;
    }
    case Weapon::MachineGun: {
      const int level = prefs.getInt(m.MACHINE_GUN_LEVEL, 0);
      const auto& r = levelRow(entity_MachineGunStatus, m.MACHINE_GUN_LEVEL, level);
      show("Machine gun", level, r.NumberOfShot, r.NumberOfDecrease);
      break;
    }
    case Weapon::ShotMachineGun:
    default: {
      const int level = prefs.getInt(m.SHOTMACHINE_GUN_LEVEL, 0);
      const auto& r = levelRow(entity_ShotMachineGunStatus, m.SHOTMACHINE_GUN_LEVEL, level);
      // Shots per firing times the number of firings: a row with 3 and 4 shows 12.
      show("Shotmachine Gun", level, r.NumberOfShot * r.NumberOfTimes, r.NumberOfDecrease);
      break;
    }
  }
  // The list may be shorter than the weapon index, in which case the texts are shown without a
  // model.
  if (w >= 0 && w < static_cast<int>(weapon3DModels.size())) setActive(weapon3DModels[w], true);
}

void GameManager::PushCheckTermsButton() {
  openWebPage(Settings::current().getString("web.terms_url", "web/terms.html"));
  playSE(SE_OpenUpgradePanel, 0.8f);
}

void GameManager::PushContactFormButton() {
  openWebPage(Settings::current().getString("web.contact_url", "web/contact.html"));
  playSE(SE_OpenUpgradePanel, 0.8f);
}

void GameManager::PushAgreeButton() {
  PrefsStore::current().setInt(PlayerRecord::kIsCheckTerms, 1);
  setActive(checkTermsPanel, false);
  playSE(SE_OpenUpgradePanel, 0.6f);
  PushHelpMenuButton(0);
}

}  // namespace shelf
