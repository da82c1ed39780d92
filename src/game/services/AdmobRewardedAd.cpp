/*
 * Keeps a rewarded advert of network A loaded, shows it on request and pays out once it closes.
 * Loading starts when the SDK is up, and the load callback hooks the closed and failed events
 * before storing the advert. Those events just raise atomic flags, and update turns a raised flag
 * into game work. ShowRewardedAd and restoreSound are a pair: what the first silences, the second
 * brings back.
 */
#include "game/services/AdmobRewardedAd.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Settings.h"
#include "game/audio/BGMManager.h"
#include "game/audio/SEManager.h"
#include "game/services/AdmobAdsInitializer.h"
#include "sdk/ads_a/AdNetworkA.h"

namespace shelf {

using sdk::ads_a::AdNetworkA;

void AdmobRewardedAd::onStart() {
  if (failedShowAdPanel) failedShowAdPanel->setActive(false);
  adUnitId = Settings::current().getString("ads.a.rewarded_unit_id", "shelfshot-a-rewarded-android");
  if (AdmobAdsInitializer::isInitialized) {
    LoadRewardedAd();
  } else {
    debugLog("Advert network A is not initialized yet (rewarded)");
    startRoutine(WaitForInitialization());
  }
}

Routine AdmobRewardedAd::WaitForInitialization() {
  while (!AdmobAdsInitializer::isInitialized) co_await seconds(3.0);
  LoadRewardedAd();
}

void AdmobRewardedAd::onDestroy() {
  // Destroying the advert waits for its events, so none can reach this component afterwards.
  rewardedAd.reset();
  if (AdNetworkA* net = AdNetworkA::find(scene())) net->forget(this);
}

void AdmobRewardedAd::LoadRewardedAd() {
  debugLog("RewardedAd をロードします");
  // The held advert goes before the new request, so rewardedAd stays null until a load succeeds,
  // and a show asked for in between takes the not-ready path.
  if (rewardedAd) {
    rewardedAd->destroy();
    rewardedAd.reset();
  }
  debugLog("Loading the rewarded ad.");
  sdk::ads_a::RewardedAd::load(
      AdNetworkA::of(scene()), adUnitId, sdk::ads_a::AdRequest{},
      [this](std::unique_ptr<sdk::ads_a::RewardedAd> ad, std::optional<sdk::ads_a::LoadAdError> error) {
        if (!ad || error) {
          debugLogError("Rewarded ad failed to load an ad with error : " + (error ? error->message : std::string()));
          return;
        }
        debugLog("Rewarded ad loaded with response : " + ad->getResponseInfo());
        // Hooked before the advert is stored, so it cannot be shown without its events reaching
        // the flags.
        ad->onAdFullScreenContentClosed([this] { isAdFullScreenContentClosed = true; });
        ad->onAdFullScreenContentFailed([this](const sdk::ads_a::AdError&) { isAdFullScreenContentFailed = true; });
        rewardedAd = std::move(ad);
      },
      this);
}

void AdmobRewardedAd::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->canShowAd()) {
    if (BGMManager::instance && BGMManager::instance->audioSourceBGM) BGMManager::instance->audioSourceBGM->stop();
    if (SEManager::instance && SEManager::instance->audioSourceSE) SEManager::instance->audioSourceSE->setVolume(0.0f);
    // The earned-reward callback is empty because update grants the reward when the advert closes;
    // granting here as well would pay twice.
    rewardedAd->show([](const sdk::ads_a::Reward&) {});
    return;
  }
  debugLogError("Rewarded ad is not ready yet.");
  if (failedShowAdPanel) failedShowAdPanel->setActive(true);
  LoadRewardedAd();
}

void AdmobRewardedAd::restoreSound() {
  if (BGMManager::instance && BGMManager::instance->audioSourceBGM) BGMManager::instance->audioSourceBGM->play();
  if (SEManager::instance && SEManager::instance->audioSourceSE) SEManager::instance->audioSourceSE->setVolume(1.0f);
}

void AdmobRewardedAd::update(float) {
  // exchange reads and clears the flag in one step, so one close grants one reward even when the
  // event comes from another thread. If both flags are up, the failed one waits for the next
  // frame.
  if (isAdFullScreenContentClosed.exchange(false)) {
    debugLog("Rewarded ad full screen content closed.");
    if (rewardAdManager) rewardAdManager->GetReward();
    LoadRewardedAd();
    restoreSound();
  } else if (isAdFullScreenContentFailed.exchange(false)) {
    debugLogError("Rewarded ad failed to open full screen content.");
    if (failedShowAdPanel) failedShowAdPanel->setActive(true);
    LoadRewardedAd();
    restoreSound();
  }
}

void AdmobRewardedAd::PushFailedAdOKButton() {
  if (failedShowAdPanel) failedShowAdPanel->setActive(false);
}

}  // namespace shelf
