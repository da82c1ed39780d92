/*
 * Offers two rewards for an advert, a bullet refill or a timed boost, and runs the boost's
 * countdown. A push button stores the choice in rewardNumber and opens the confirmation panel;
 * GetReward later reads that choice to pay out. The boost's end is stored in service time, while
 * update counts down a copy in memory. CheckIsBoosting rebuilds that copy from the stored end at
 * start, after a pause and when the countdown runs out.
 */
#include "game/stamina/RewardAdManager.h"

#include "game/stamina/ServerSeconds.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/platform/ProgressLog.h"
#include "game/audio/SEManager.h"
#include "game/data/MasterData.h"
#include "game/services/AdmobRewardedAd.h"
#include "game/stamina/StaminaManager.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

// Also "Loading" and "Boost EXP and Pt", declared by the bullet counter and the HUD (a key
// declared twice would name either file in a report).
SHELF_LOOKS_UP("SystemStringTable", "ConfirmShowAdRecoverFirst", "ConfirmShowAdRecoverSecond", "ConfirmShowAdBoost",
               "GetRewardRecover", "GetRewardBoost", "Boosting");
namespace {

// The three helpers here skip a null target, so a panel, label or button that is not wired costs
// only its own update.
void show(GameObject* obj, bool on) {
  if (obj) obj->setActive(on);
}
void setText(Label* label, std::string value) {
  if (label) label->text = std::move(value);
}
void setInteractable(Button* b, bool on) {
  if (b) b->setInteractable(on);
}

// A boost that claims more than this is left comes from a damaged or foreign save.
constexpr float kImplausibleRemaining = 610.0f;

}  // namespace

// Both parts are cut to whole numbers and the seconds padded to two digits: 125.7 gives 2 and 5,
// shown as "2:05" under the word.
std::string RewardAdManager::boostLabel(const std::string& boosting, float remaining) {
  const int m = static_cast<int>(remaining / 60.0f);
  const int s = static_cast<int>(std::fmod(remaining, 60.0f));
  return fmt::format("{}\n{}:{:02}", boosting, m, s);
}

std::string RewardAdManager::text(const char* key) const {
  const std::string table = masterData ? masterData->LOCALIZATION_SYSTEM_STRING_TABLENAME : "SystemStringTable";
  return Localization::current().get(table, key);
}

void RewardAdManager::playSE(const AudioClipPtr& clip) const {
  if (!SEManager::instance || !masterData) return;
  const float volume = PlayerRecord::storedVolume(masterData->SE_VOLUME_KEY);
  SEManager::instance->PlaySE(clip, volume * 0.8f);
}

void RewardAdManager::onStart() {
  show(confirmAdShowPanel, false);
  show(getRewardPanel, false);
  // Kept disabled until CheckIsBoosting has the service time and finds no boost running.
  setInteractable(adBoostButton, false);
  startRoutine(CheckIsBoosting());
}

void RewardAdManager::PushRecoveryAdButton() {
  if (masterData) playSE(masterData->SE_Open);
  rewardNumber = 0;
  // Fixed when the panel opens and reused by GetReward, so the amount promised in the text is the
  // amount given: 50 for a maximum of 100.
  amountOfRecovery = StaminaManager::amountOfMaxStamina / 2;
  setText(confirmAdShowText, fmt::format("{} {} {}", text("ConfirmShowAdRecoverFirst"), amountOfRecovery,
                                         text("ConfirmShowAdRecoverSecond")));
  show(confirmAdShowPanel, true);
}

void RewardAdManager::PushBoostAdButton() {
  if (masterData) playSE(masterData->SE_Open);
  rewardNumber = 1;
  setText(confirmAdShowText, text("ConfirmShowAdBoost"));
  show(confirmAdShowPanel, true);
}

// 0 means yes and 1 means no; other numbers do nothing and leave the panel open.
void RewardAdManager::PushConfirmAdYesOrNoButton(int buttonNumber) {
  if (buttonNumber == 0) {
    // In test mode the reward is paid directly, with no advert shown.
    if (masterData && masterData->isTestMode) GetReward();
    else if (rewardedAds) rewardedAds->ShowRewardedAd();
    else logError("RewardAdManager: no rewarded advert to show");
    show(confirmAdShowPanel, false);
  } else if (buttonNumber == 1) {
    if (masterData) playSE(masterData->SE_Close);
    show(confirmAdShowPanel, false);
  }
}

void RewardAdManager::GetReward() {
  logInfo("リワードを付与します rewardNumberは{}です", rewardNumber);
  const char* key = nullptr;
  if (rewardNumber == 1) {
    startRoutine(SetBoostTimer());
    key = "GetRewardBoost";
  } else if (rewardNumber == 0) {
    if (staminaManager) staminaManager->IncreaseStamina(amountOfRecovery);
    else logError("RewardAdManager: no bullet counter for the refill");
    key = "GetRewardRecover";
  } else {
    // An unknown reward leaves before the progress record and the panel, so neither reports
    // something that was not granted.
    return;
  }
  progressLog::record("advert_reward", {{"reward", rewardNumber == 1 ? "boost" : "bullets"}});
  setText(getRewardText, text(key));
  show(getRewardPanel, true);
}

void RewardAdManager::PushOKButton() {
  if (masterData) playSE(masterData->SE_Close);
  show(getRewardPanel, false);
}

Routine RewardAdManager::SetBoostTimer() {
  startRoutine(StaminaManager::GetServerTime());
  while (StaminaManager::currentServerTime == 0) co_await seconds(1.0);
  // Stored as a moment of service time rather than a remaining length, so the boost keeps running
  // out while the program is closed.
  PrefsStore::current().setInt(BOOST_END_TIME_KEY,
                               serverSeconds::after(StaminaManager::currentServerTime, boostingTime));
  // Saved at once: the player has watched an advert for it, and a crash before the next save
  // must not take the boost away.
  PrefsStore::current().save();
  boostingRemainingTime = static_cast<float>(boostingTime);
  setInteractable(adBoostButton, false);
  isBoosting = true;
}

Routine RewardAdManager::CheckIsBoosting() {
  // 0 stands for a service time not yet known; the label shows "Loading" and the check repeats
  // every second until it arrives.
  while (StaminaManager::currentServerTime == 0) {
    setText(adBoostButtonText, text("Loading"));
    debugLog("ブースト終了時刻を取得中です");
    co_await seconds(1.0);
  }
  const int32_t now = StaminaManager::currentServerTime;
  // Falling back to `now` makes a missing key read as a boost ending this instant, so nothing is
  // left and the button opens.
  timeToEndBoosting = PrefsStore::current().getInt(BOOST_END_TIME_KEY, now);
  const int32_t left = serverSeconds::between(now, timeToEndBoosting);
  if (left > 0) {
    boostingRemainingTime = static_cast<float>(left);
    // The button needs no change here: onStart or SetBoostTimer has disabled it, and only the
    // branch below enables it.
    isBoosting = true;
  } else {
    isBoosting = false;
    setText(adBoostButtonText, text("Boost EXP and Pt"));
    setInteractable(adBoostButton, true);
  }
}

void RewardAdManager::update(float dt) {
  if (!isBoosting) return;
  setText(adBoostButtonText, boostLabel(text("Boosting"), boostingRemainingTime));
  boostingRemainingTime -= dt;
  if (boostingRemainingTime <= 0.0f) {
    // Lowered first so that the end is handled once. CheckIsBoosting then decides from the stored
    // end whether to open the button or resume the countdown.
    isBoosting = false;
    startRoutine(StaminaManager::GetServerTime());
    startRoutine(CheckIsBoosting());
    if (masterData) playSE(masterData->SE_EndBoost);
  }
  // A remaining 700 s, for example, is dropped: with the key deleted, the new check finds no
  // stored end and offers the boost again. Exactly 610 s still passes.
  if (boostingRemainingTime > kImplausibleRemaining) {
    isBoosting = false;
    PrefsStore::current().deleteKey(BOOST_END_TIME_KEY);
    startRoutine(CheckIsBoosting());
  }
}

// The countdown moves only by frame time, which does not measure a pause, so on return the
// remaining time is worked out again from the stored end.
void RewardAdManager::onAppPause(bool paused) {
  if (paused) return;
  startRoutine(StaminaManager::GetServerTime());
  startRoutine(CheckIsBoosting());
}

}  // namespace shelf
