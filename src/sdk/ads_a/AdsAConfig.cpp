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
  if (region == "eea") c.region = Region::EEA;
  else if (region != "other")
    logError("{}: ads.a.region must be \"eea\" or \"other\", not \"{}\"; using \"other\"", s.origin("ads.a.region"),
             region);
  c.consentUpdateSeconds = adSeconds(s, "ads.a.consent_update_seconds", c.consentUpdateSeconds);
  c.consentUpdateError = s.getString("ads.a.consent_update_error", "");
  c.consentFormError = s.getString("ads.a.consent_form_error", "");
  c.mayRequestAds = s.getBool("ads.a.may_request_ads", true);
  c.initializeSeconds = adSeconds(s, "ads.a.initialize_seconds", c.initializeSeconds);
  c.bannerLoadSeconds = adSeconds(s, "ads.a.banner_load_seconds", c.bannerLoadSeconds);
  c.rewardedLoadSeconds = adSeconds(s, "ads.a.rewarded_load_seconds", c.rewardedLoadSeconds);
  c.bannerFill = adChance(s, "ads.a.banner_fill", c.bannerFill);
  c.rewardedFill = adChance(s, "ads.a.rewarded_fill", c.rewardedFill);
  c.showFails = s.getBool("ads.a.show_fails", false);
  c.rewardedSeconds = adSeconds(s, "ads.a.rewarded_seconds", c.rewardedSeconds);
  return c;
}

}  // namespace shelf::sdk::ads_a
