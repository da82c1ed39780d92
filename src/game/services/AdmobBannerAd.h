#pragma once
// The banner of advert network A at the bottom of the screen, hidden while the player shoots.
// It waits for the SDK's initialisation, requests one banner and from then on only shows and
// hides that one; a hide before the banner exists keeps it away until ShowBannerAd.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "sdk/ads_a/BannerView.h"

namespace shelf {

class AdmobBannerAd : public Component {
 public:
  /// The single instance; the firing code reaches the banner through it.
  static inline AdmobBannerAd* instance = nullptr;

  /// The banner, created once; null before the first request and after destruction.
  std::unique_ptr<sdk::ads_a::BannerView> bannerView;
  /// The banner advert unit identifier (settings `ads.a.banner_unit_id`), assigned at first-frame setup.
  std::string adUnitId;
  /// The game wants the banner hidden; while true no show or request happens.
  bool isHideBannerAd = false;

  /// How many times HideBannerAd / ShowBannerAd were called, for tests and dumps.
  int hideCount = 0;
  int showCount = 0;

  /// Hides the banner and keeps it away until ShowBannerAd.
  void HideBannerAd();
  /// Lets the banner show again.
  void ShowBannerAd();
  /// Removes the banner; nothing in the game calls it.
  void DestroyBannerAd();

  void onCreate() override;
  void onStart() override;
  void onAppPause(bool paused) override;
  void onDestroy() override;

 private:
  // Shows the banner, requests it, or waits for the SDK.
  void CheckAdmobInitialization();
  Routine WaitForInitialization();
};

}  // namespace shelf
