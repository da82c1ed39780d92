/*
 * Brings up one banner at the bottom of the screen and afterwards shows or hides that one. Start,
 * resume, ShowBannerAd and the end of the wait all lead into CheckAdmobInitialization, which
 * decides the next step from three things: SDK ready, banner hidden by the game, banner already
 * made. The view is created there and nowhere else, after the hidden flag has been tested.
 */
#include "game/services/AdmobBannerAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/data/Settings.h"
#include "game/services/AdmobAdsInitializer.h"
#include "sdk/ads_a/AdNetworkA.h"

namespace shelf {

void AdmobBannerAd::resetClassState() { instance = nullptr; }

void AdmobBannerAd::onCreate() {
  if (instance && instance != this) {
    // One banner for the whole run: a second copy removes itself.
    scene().destroy(gameObject());
    return;
  }
  instance = this;
}

void AdmobBannerAd::onStart() {
  // A duplicate that onCreate has marked for destruction must not request a banner of its own.
  if (instance != this) return;
  adUnitId = Settings::current().getString("ads.a.banner_unit_id", "shelfshot-a-banner-android");
  CheckAdmobInitialization();
}

void AdmobBannerAd::onDestroy() {
  bannerView.reset();
  if (instance == this) instance = nullptr;
}

void AdmobBannerAd::onAppPause(bool paused) {
  if (!paused) CheckAdmobInitialization();
}

void AdmobBannerAd::CheckAdmobInitialization() {
  if (!AdmobAdsInitializer::isInitialized) {
    debugLog("Advert network A is not initialized yet (banner)");
    startRoutine(WaitForInitialization());
    return;
  }
  // Tested before both the show and the request, so returning to the app cannot bring back a
  // banner the game has hidden.
  if (isHideBannerAd) return;
  if (bannerView) {
    bannerView->show();
    debugLog("BannerAd is shown");
    return;
  }
  bannerView = std::make_unique<sdk::ads_a::BannerView>(sdk::ads_a::AdNetworkA::of(scene()), adUnitId,
                                                        sdk::ads_a::AdSize::Banner, sdk::ads_a::AdPosition::Bottom);
  bannerView->loadAd(sdk::ads_a::AdRequest{});
  debugLog("BannerAd is requested");
}

Routine AdmobBannerAd::WaitForInitialization() {
  while (!AdmobAdsInitializer::isInitialized) co_await seconds(3.0);
  CheckAdmobInitialization();
}

void AdmobBannerAd::HideBannerAd() {
  ++hideCount;
  debugLog("BannerAd is Hidden");
  if (bannerView) bannerView->hide();
  else debugLog("BannerAd does not exist");
  // Set even with no banner yet: a wait that ends later then stops at this flag.
  isHideBannerAd = true;
}

void AdmobBannerAd::ShowBannerAd() {
  ++showCount;
  // Cleared first, since the check below returns early while it is true.
  isHideBannerAd = false;
  CheckAdmobInitialization();
}

void AdmobBannerAd::DestroyBannerAd() {
  if (!bannerView) return;
  debugLog("Destroying banner view.");
  bannerView->destroy();
  bannerView.reset();
}

}  // namespace shelf
