#pragma once
// The banner of advert network A, kept at the bottom of the screen and hidden while the
// player shoots. For now it only keeps the wanted state (hidden or shown) and counts the
// requests; the network's SDK is wired in later behind the same operations.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/StaticState.h"

namespace shelf {

class AdmobBannerAd : public Component {
 public:
  /// The single instance; the firing code reaches the banner through it.
  static inline AdmobBannerAd* instance = nullptr;
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState();

  /// The banner advert unit identifier, assigned at first-frame setup.
  std::string adUnitId;
  /// The game wants the banner hidden; while true no show or request happens.
  bool isHideBannerAd = false;
  /// A banner has been requested (stands for the SDK's banner view existing).
  bool bannerExists = false;
  /// The banner is on screen.
  bool bannerVisible = false;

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
  void onDestroy() override;

 private:
  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
  // Shows the banner unless the game wants it hidden.
  void CheckAdmobInitialization();
};

}  // namespace shelf
