#pragma once
// The rewarded advert of network B: loads by unit, shows on ShowAd, and grants the reward on
// offer only for a showing that ran to its end; a skipped one grants nothing. A failed load
// is tried again at once. Unlike network A it leaves the music and effects alone.
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/services/RewardReceiver.h"
#include "sdk/ads_b/LoadListener.h"
#include "sdk/ads_b/ShowListener.h"

namespace shelf {

class GameObject;

class RewardedAds : public Component, public sdk::ads_b::LoadListener, public sdk::ads_b::ShowListener {
 public:
  std::string _androidAdUnitId = "Rewarded_Android";
  std::string _iOSAdUnitId = "Rewarded_iOS";
  /// The unit in use (the Android one).
  std::string _adUnitId;
  /// An advert for _adUnitId has loaded (never cleared).
  bool canShowRewardedAd = false;
  /// Receiver of the reward.
  RewardReceiver* rewardAdManager = nullptr;
  GameObject* failedShowAdPanel = nullptr;

  /// Shows the loaded advert, or the failure panel and a new load.
  void ShowAd();
  void PushFailedAdOKButton();
  /// Loads an advert (waiting for the SDK first when needed).
  void LoadRewardedAd();

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  void OnAdsAdLoaded(const std::string& adUnitId) override;
  void OnAdsFailedToLoad(const std::string& adUnitId, sdk::ads_b::LoadError error, const std::string& message) override;
  void OnAdsShowFailure(const std::string& adUnitId, sdk::ads_b::ShowError error, const std::string& message) override;
  void OnAdsShowStart(const std::string& adUnitId) override;
  void OnAdsShowClick(const std::string& adUnitId) override;
  void OnAdsShowComplete(const std::string& adUnitId, sdk::ads_b::ShowCompletionState state) override;

 private:
  Routine WaitForInitialization();
  Routine RetryLoad(double wait);
  int m_failedLoads = 0;  // in a row, since the last advert loaded
  bool m_retryPending = false;

 public:
  /// Seconds before the next load after `failedLoads` failures in a row: 1, 2, 4, ... 60.
  static double retryDelaySeconds(int failedLoads);
  static constexpr double kFirstRetrySeconds = 1.0;
  static constexpr double kMaxRetrySeconds = 60.0;

 private:
  // One wait for the SDK at a time: failed loads retry at once, and each would start another.
  bool m_waitingForInitialization = false;
};

}  // namespace shelf
