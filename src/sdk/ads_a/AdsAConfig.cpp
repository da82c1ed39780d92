/*
 * Fills a network A configuration from the ads.a settings: it starts from the struct's own
 * defaults, passes most of them as fallbacks, and leaves the fields shared through AdBehaviour to
 * read.
 */
#include "sdk/ads_a/AdsAConfig.h"

#include "engine/core/Log.h"
#include "engine/data/Settings.h"
#include "sdk/ads_common/AdSettings.h"

namespace shelf::sdk::ads_a {

AdsAConfig AdsAConfig::from(const Settings& s, const std::filesystem::path& dataDir) {
  AdsAConfig c;
  c.dataDir = dataDir;
  c.deviceId = s.getString("ads.a.device_id", c.deviceId);
  const std::string region = s.getString("ads.a.region", "other");
  // Only "eea" changes the region; any other word leaves Region::Other, and one that isn't "other"
  // is logged with its origin.
  if (region == "eea") c.region = Region::EEA;
  else if (region != "other")
    logError("{}: ads.a.region must be \"eea\" or \"other\", not \"{}\"; using \"other\"", s.origin("ads.a.region"),
             region);
  c.consentUpdateSeconds = adSeconds(s, "ads.a.consent_update_seconds", c.consentUpdateSeconds);
  c.consentUpdateError = s.getString("ads.a.consent_update_error", "");
  c.consentFormError = s.getString("ads.a.consent_form_error", "");
  c.mayRequestAds = s.getBool("ads.a.may_request_ads", true);
  c.read(s, "ads.a");
  return c;
}

}  // namespace shelf::sdk::ads_a
