#pragma once
// Advert network A's start: asks the user's consent (the consent form where the rules want
// one), then initialises the advertising SDK. The advert components wait for isInitialized.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "sdk/ads_a/Consent.h"

namespace shelf {

class AdmobAdsInitializer : public Component {
 public:
  /// The single instance.
  static inline AdmobAdsInitializer* instance = nullptr;
  /// The advertising SDK has finished initialising; set once, never cleared.
  static inline bool isInitialized = false;

  /// The consent test devices (settings `ads.a.test_device_ids`), read at creation.
  std::vector<std::string> testDeviceIds;

  void onCreate() override;
  void onDestroy() override;

  /// The consent request, then one frame.
  Routine ATTRequest();
  /// Updates the consent information (EEA debug geography on the test devices).
  void AdmobGDPRRequest();
  /// The consent update's result: on to the form and the SDK, or stop on an error.
  void OnConsentInfoUpdated(std::optional<sdk::ads_a::FormError> consentError);

 private:
  // The form was dismissed (or not needed), with a form error or none.
  void OnConsentFormDismissed(std::optional<sdk::ads_a::FormError> formError);
  void InitializeAds();
};

}  // namespace shelf
