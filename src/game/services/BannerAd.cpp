/*
 * Drives the banner through network callbacks: a successful load calls OnBannerLoaded, which shows
 * it, and a show with nothing loaded also schedules another load. Waits run as routines that look
 * again after three seconds. The unit identifier must be set before the first load, since loading
 * and showing both pass it on.
 */
#include "game/services/BannerAd.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "sdk/ads_b/AdNetworkB.h"

namespace shelf {

using sdk::ads_b::AdNetworkB;

void BannerAd::onStart() {
  _adUnitId = _androidAdUnitId;
  SetPosition();
  LoadBanner();
}

void BannerAd::onDestroy() {
  // Load and error callbacks capture this; forgetting the owner keeps them from reaching a
  // destroyed component.
  if (AdNetworkB* net = AdNetworkB::find(scene())) net->forget(this);
}

void BannerAd::onAppPause(bool paused) {
  // Only the return to the foreground matters; going to the background changes nothing here.
  if (paused) return;
  LoadBanner();
  HideBannerAd();
  ShowBannerAd();
}

void BannerAd::SetPosition() { AdNetworkB::of(scene()).setBannerPosition(_bannerPosition); }

void BannerAd::LoadBanner() {
  AdNetworkB& net = AdNetworkB::of(scene());
  if (!net.isInitialized()) {
    debugLog("Ads is not initialized yet (banner)");
    if (!m_waitingForInitialization) startRoutine(WaitForInitialization());
  }
  sdk::ads_b::BannerLoadOptions options;
  options.loadCallback = [this] { OnBannerLoaded(); };
  options.errorCallback = [this](const std::string& message) { OnBannerError(message); };
  net.loadBanner(_adUnitId, std::move(options), this);
}

Routine BannerAd::WaitForInitialization() {
  m_waitingForInitialization = true;
  while (!AdNetworkB::of(scene()).isInitialized()) co_await seconds(3.0);
  // Cleared before LoadBanner, so that a later wait can be started again if one is needed.
  m_waitingForInitialization = false;
  LoadBanner();
}

void BannerAd::OnBannerLoaded() {
  debugLog("BannerAd is loaded");
  ShowBannerAd();
}

void BannerAd::OnBannerError(const std::string& message) { debugLog("Banner Error: " + message); }

// Shows nothing itself: when the new load succeeds, OnBannerLoaded does that.
Routine BannerAd::LoadAgainLater() {
  if (AdNetworkB::of(scene()).isBannerLoaded()) co_return;
  co_await seconds(3.0);
  LoadBanner();
}

void BannerAd::ShowBannerAd() {
  AdNetworkB& net = AdNetworkB::of(scene());
  if (!net.isBannerLoaded()) startRoutine(LoadAgainLater());
  sdk::ads_b::BannerOptions options;
  options.clickCallback = [] {};
  options.hideCallback = [] { debugLog("バナー広告が非表示になりました"); };
  options.showCallback = [] { debugLog("バナー広告が表示されました"); };
  debugLog("Show BannerAd");
  net.showBanner(_adUnitId, std::move(options), this);
}

void BannerAd::HideBannerAd() { AdNetworkB::of(scene()).hideBanner(false); }

}  // namespace shelf
