// The effect-volume preview of the settings, and the review request: agreeing starts the
// store's review flow and, side by side, the points reward; declining just closes it.
#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Label.h"
#include "engine/platform/ProgressLog.h"
#include "game/audio/SEManager.h"
#include "game/core/GameManager.h"
#include "game/data/MasterData.h"
#include "game/services/InAppReviewManager.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

SHELF_LOOKS_UP("SystemStringTable", "Review-Reward");

void GameManager::PlayTestSE() {
  if (SEManager::instance)
    SEManager::instance->PlaySE(md().SE_Open, PlayerRecord::storedVolume(md().SE_VOLUME_KEY) * 0.8f);
}

void GameManager::PushReviewOKButton() {
  playSE(SE_OpenUpgradePanel, 0.8f);
  setActive(reviewRequestPanel, false);
  setActive(reviewWaitPanel, true);
  startRoutine(InAppReviewManager::RequestReview());
  startRoutine(GiveReviewRewards());
}

void GameManager::PushReviewNoButton() {
  setActive(reviewRequestPanel, false);
  PrefsStore& prefs = PrefsStore::current();
  prefs.setInt(PlayerRecord::kReviewRequestAnswered, 1);
  prefs.save();
}

void GameManager::CheckReviewRequest() {
  // The request is shown on reaching level 30; a game closed before it was answered, or in the
  // 2.5 s before its reward, shows it again. Not over the terms, which come first.
  PrefsStore& prefs = PrefsStore::current();
  if (playerLevel >= kReviewRequestLevel && prefs.getInt(PlayerRecord::kReviewRequestAnswered, 0) != 1 &&
      prefs.getInt(PlayerRecord::kIsCheckTerms, 0) == 1) {
    setActive(reviewRequestPanel, true);
  }
}

Routine GameManager::GiveReviewRewards() {
  if (getRewardText)
    getRewardText->text = Localization::current().get(md().LOCALIZATION_SYSTEM_STRING_TABLENAME, "Review-Reward");
  co_await seconds(2.5f);
  setActive(reviewWaitPanel, false);
  setActive(getRewardPanel, true);
  PrefsStore& prefs = PrefsStore::current();
  // No points cap here, but a total past what an int holds stays at the largest one rather
  // than turning negative.
  const long long total = static_cast<long long>(prefs.getInt(md().PLAYER_POINT_KEY, 0)) + 300000;
  storePoints(static_cast<int>(std::min<long long>(total, INT_MAX)));
  prefs.setInt(PlayerRecord::kReviewRequestAnswered, 1);  // in the same save as the reward
  prefs.save();
  progressLog::record("review_reward", {{"points", playerPoint}});
  SetEXPAndPointUI();
}

}  // namespace shelf
