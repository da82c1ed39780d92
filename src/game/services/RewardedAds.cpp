/*
 * Loads, shows and reloads the rewarded advert of network B, with this component as the listener
 * for both loading and showing. A successful load sets canShowRewardedAd, which ShowAd checks; a
 * finished, skipped or failed show leads back to LoadRewardedAd. Failed loads go through RetryLoad
 * with growing waits, one pending retry at a time. The reward is granted only for a show reported
 * as completed.
 */
#include "game/services/RewardedAds.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "sdk/ads_b/AdNetworkB.h"

namespace shelf {

using sdk::ads_b::AdNetworkB;

void RewardedAds::onCreate() {
  _adUnitId = _androidAdUnitId;
  canShowRewardedAd = false;
}

void RewardedAds::onStart() {
  if (failedShowAdPanel) failedShowAdPanel->setActive(false);
  LoadRewardedAd();
}

void RewardedAds::onDestroy() {
  debugLog("RewardedAds is destroyed");
  if (AdNetworkB* net = AdNetworkB::find(scene())) {
    // Pending callbacks are filed under the listener they go to.
    net->forget(static_cast<sdk::ads_b::LoadListener*>(this));
    // Loads and shows are filed under different listener bases, so each needs its own call.
    net->forget(static_cast<sdk::ads_b::ShowListener*>(this));
  }
}

void RewardedAds::LoadRewardedAd() {
  AdNetworkB& net = AdNetworkB::of(scene());
  if (!net.isInitialized()) {
    debugLog("Ads is not initialized yet (rewarded)");
    // One wait is enough however many loads are asked for meanwhile, because its end loads again.
    if (!m_waitingForInitialization) startRoutine(WaitForInitialization());
  }
  debugLog("Loading Ad: " + _adUnitId);
  net.load(_adUnitId, this);
}

Routine RewardedAds::WaitForInitialization() {
  m_waitingForInitialization = true;
  // Cut short (this object deactivated), the next load must be able to wait again.
  OnCancel stopped([this] { m_waitingForInitialization = false; });
  while (!AdNetworkB::of(scene()).isInitialized()) co_await seconds(3.0);
  stopped.dismiss();
  m_waitingForInitialization = false;
  LoadRewardedAd();
}

void RewardedAds::OnAdsAdLoaded(const std::string& adUnitId) {
  debugLog("Ad Loaded: " + adUnitId);
  if (adUnitId == _adUnitId) {
    canShowRewardedAd = true;
    // A success ends the run of failures, so the next failure starts from the shortest wait again.
    m_failedLoads = 0;
  }
}

void RewardedAds::OnAdsFailedToLoad(const std::string& adUnitId, sdk::ads_b::LoadError error,
                                    const std::string& message) {
  debugLog(fmt::format("Error loading Ad Unit {}: {} - {}", adUnitId, sdk::ads_b::errorName(error), message));
  // Asking again at once would ask several times a second for as long as the network has no
  // advert; each failure in a row doubles the wait instead, up to a minute.
  ++m_failedLoads;
  // The failure has been counted even if a retry is already waiting, but no second retry is
  // started.
  if (m_retryPending) return;
  const double wait = retryDelaySeconds(m_failedLoads);
  logDebug("rewarded advert (network B): load {} failed in a row; trying again in {:g} s", m_failedLoads, wait);
  startRoutine(RetryLoad(wait));
}

// Doubles the first wait once for each failure after the first, capped at kMaxRetrySeconds: 1
// failure gives kFirstRetrySeconds, 2 give twice that, 4 give eight times that unless the cap is
// lower. The loop stops on reaching the cap, so a long run of failures cannot make the value grow
// without end.
double RewardedAds::retryDelaySeconds(int failedLoads) {
  double wait = kFirstRetrySeconds;
  for (int i = 1; i < failedLoads && wait < kMaxRetrySeconds; ++i) wait *= 2.0;
  return std::min(wait, kMaxRetrySeconds);
}

Routine RewardedAds::RetryLoad(double wait) {
  m_retryPending = true;
  co_await seconds(wait);
  // Cleared before the load, so that a failure of this very load can schedule the next retry.
  m_retryPending = false;
  LoadRewardedAd();
}

void RewardedAds::ShowAd() {
  if (canShowRewardedAd) {
    AdNetworkB::of(scene()).show(_adUnitId, this);
    return;
  }
  debugLogError("ShowAd Failed");
  if (failedShowAdPanel) failedShowAdPanel->setActive(true);
  LoadRewardedAd();
}

void RewardedAds::OnAdsShowComplete(const std::string& adUnitId, sdk::ads_b::ShowCompletionState state) {
  if (adUnitId != _adUnitId) return;
  if (state == sdk::ads_b::ShowCompletionState::Completed) {
    debugLog("Rewarded Ad Completed");
    if (rewardAdManager) rewardAdManager->GetReward();
    LoadRewardedAd();
  } else if (state == sdk::ads_b::ShowCompletionState::Skipped) {
    debugLog("Rewarded Ad Skipped");
    LoadRewardedAd();
  }
}

void RewardedAds::OnAdsShowFailure(const std::string& adUnitId, sdk::ads_b::ShowError error,
                                   const std::string& message) {
  debugLog(fmt::format("Error showing Ad Unit {}: {} - {}", adUnitId, sdk::ads_b::errorName(error), message));
  if (failedShowAdPanel) failedShowAdPanel->setActive(true);
  LoadRewardedAd();
}

void RewardedAds::OnAdsShowStart(const std::string&) {}
void RewardedAds::OnAdsShowClick(const std::string&) {}

void RewardedAds::PushFailedAdOKButton() {
  if (failedShowAdPanel) failedShowAdPanel->setActive(false);
}

}  // namespace shelf
