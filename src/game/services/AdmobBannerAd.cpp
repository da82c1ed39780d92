#include "game/services/AdmobBannerAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"

namespace shelf {

void AdmobBannerAd::resetClassState() {
  instance = nullptr;
}

void AdmobBannerAd::onCreate() {
  if (instance && instance != this) {
    // One banner for the whole run: a second copy removes itself.
    scene().destroy(gameObject());
    return;
  }
  instance = this;
}

void AdmobBannerAd::onStart() {
  if (instance != this) return;
  adUnitId = "banner-a";
  CheckAdmobInitialization();
}

void AdmobBannerAd::onDestroy() {
  if (instance == this) instance = nullptr;
}

void AdmobBannerAd::CheckAdmobInitialization() {
  if (isHideBannerAd) return;
  if (bannerExists) {
    bannerVisible = true;
    debugLog("BannerAd is shown");
    return;
  }
  bannerExists = true;
  bannerVisible = true;
  debugLog("BannerAd is requested");
}

void AdmobBannerAd::HideBannerAd() {
  ++hideCount;
  debugLog("BannerAd is Hidden");
  if (bannerExists) bannerVisible = false;
  else debugLog("BannerAd does not exist");
  isHideBannerAd = true;
}

void AdmobBannerAd::ShowBannerAd() {
  ++showCount;
  isHideBannerAd = false;
  CheckAdmobInitialization();
}

void AdmobBannerAd::DestroyBannerAd() {
  if (!bannerExists) return;
  debugLog("Destroying banner view.");
  bannerExists = false;
  bannerVisible = false;
}

}  // namespace shelf
