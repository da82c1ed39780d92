#pragma once
// How advert network A behaves on this desktop: the outcomes a phone would meet (slow loads,
// no fill, a failed showing, the user's region, consent errors), read from `[ads.a]` of the
// settings. The defaults give a working advert about a second after start.
#include <filesystem>
#include <string>

#include "sdk/ads_common/AdBehaviour.h"

namespace shelf {
class Settings;
}

namespace shelf::sdk::ads_a {

/// Where the consent rules see the user.
enum class Region { EEA, Other };

struct AdsAConfig : AdBehaviour {
  std::filesystem::path dataDir;               ///< where the consent choice is kept; empty: memory only
  std::string deviceId = "shelfshot-desktop";  ///< this device as test-device lists name it
  Region region = Region::Other;               ///< the user's real region (debug settings may override it)
  double consentUpdateSeconds = 0.2;
  std::string consentUpdateError;  ///< non-empty: the consent update fails with this text
  std::string consentFormError;    ///< non-empty: a required form fails to load with this text
  bool mayRequestAds = true;       ///< false: consent says adverts may not be requested

  /// The `[ads.a]` settings (`device_id`, `region` "eea"/"other", `consent_update_seconds`,
  /// `consent_update_error`, `consent_form_error`, `may_request_ads`, `initialize_seconds`,
  /// `banner_load_seconds`, `rewarded_load_seconds`, `banner_fill`, `rewarded_fill`,
  /// `show_fails`, `rewarded_seconds`); out-of-range values are reported and replaced.
  static AdsAConfig from(const Settings& settings, const std::filesystem::path& dataDir);
};

}  // namespace shelf::sdk::ads_a
