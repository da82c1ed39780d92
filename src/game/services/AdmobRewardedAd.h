#pragma once
// The rewarded advert of network A: keeps one advert loaded and shows it when the reward offer
// is accepted, with the music stopped and the effects muted while it covers the game. The
// SDK's closed and failed events only set the two flags, possibly from another thread (when
// the SDK was started without main-thread events); the per-frame check consumes them here:
// a close grants the reward (early or not) and loads the next advert, a failure shows
// failedShowAdPanel; either way the sound comes back.
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/services/RewardReceiver.h"
#include "sdk/ads_a/RewardedAd.h"

namespace shelf {

class GameObject;

class AdmobRewardedAd : public Component {
 public:
  /// Receiver of the reward.
  RewardReceiver* rewardAdManager = nullptr;
  /// "No advert could be shown", with an OK button.
  GameObject* failedShowAdPanel = nullptr;
  /// The loaded advert ready to show; null when none is loaded.
  std::unique_ptr<sdk::ads_a::RewardedAd> rewardedAd;
  /// The rewarded advert unit identifier (settings `ads.a.rewarded_unit_id`), assigned at first-frame setup.
  std::string adUnitId;
  /// Set by the SDK's closed event (any thread); consumed by the per-frame check.
  std::atomic<bool> isAdFullScreenContentClosed{false};
  /// Set by the SDK's failed-to-show event (any thread); consumed by the per-frame check.
  std::atomic<bool> isAdFullScreenContentFailed{false};

  /// Drops the advert held and asks for a new one.
  void LoadRewardedAd();
  /// Shows the loaded advert, or says none is ready (failure panel) and loads one.
  void ShowRewardedAd();
  /// OK on the failure panel.
  void PushFailedAdOKButton();

  void onStart() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  Routine WaitForInitialization();
  void restoreSound();
};

}  // namespace shelf
