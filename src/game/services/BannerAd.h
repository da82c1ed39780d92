#pragma once
// The banner of advert network B, at its authored position: loaded once the SDK is up, shown
// when loaded, and loaded, hidden and shown again when the app comes back.
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "sdk/ads_b/AdsBTypes.h"

namespace shelf {

class BannerAd : public Component {
 public:
  sdk::ads_b::BannerPosition _bannerPosition = sdk::ads_b::BannerPosition::BottomCenter;
  std::string _androidAdUnitId = "Banner_Android";
  std::string _iOSAdUnitId = "Banner_iOS";
  /// The unit in use (the Android one).
  std::string _adUnitId;

  /// Loads the banner (waiting for the SDK first when needed); shows it once loaded.
  void LoadBanner();
  /// Moves the banner to _bannerPosition.
  void SetPosition();

  void onStart() override;
  void onAppPause(bool paused) override;
  void onDestroy() override;

 private:
  void OnBannerLoaded();
  void OnBannerError(const std::string& message);
  void ShowBannerAd();
  void HideBannerAd();
  Routine WaitForInitialization();
  // One wait for the SDK at a time: failed loads retry at once, and each would start another.
  bool m_waitingForInitialization = false;
  Routine LoadAgainLater();
};

}  // namespace shelf
