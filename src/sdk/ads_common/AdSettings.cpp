/*
 * Reads advert timings and chances and lets a value through only when it is finite and within its
 * limits; otherwise the problem is logged and the caller's default is used. AdBehaviour::read
 * applies this to its numeric fields, one after the other.
 */
#include "sdk/ads_common/AdSettings.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/Settings.h"
#include "sdk/ads_common/AdBehaviour.h"

namespace shelf::sdk {
namespace {
double bounded(const Settings& s, const std::string& key, double def, double lo, double hi) {
  const double v = s.getFloat(key, def);
  // Both limits are allowed, so a chance of 0 or 1 passes, while NaN and infinity do not. The
  // default itself is not checked.
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  logError("{}: {} = {} is outside {}..{}; using {}", s.origin(key), key, v, lo, hi, def);
  return def;
}
}  // namespace

double adSeconds(const Settings& s, const std::string& key, double def) { return bounded(s, key, def, 0.0, 3600.0); }
double adChance(const Settings& s, const std::string& key, double def) { return bounded(s, key, def, 0.0, 1.0); }

void AdBehaviour::read(const Settings& s, const std::string& section) {
  const std::string at = section + ".";
  // Each field is its own default: with banner_fill set to 1.5, the error is logged and bannerFill
  // stays at 1.0.
  initializeSeconds = adSeconds(s, at + "initialize_seconds", initializeSeconds);
  bannerLoadSeconds = adSeconds(s, at + "banner_load_seconds", bannerLoadSeconds);
  rewardedLoadSeconds = adSeconds(s, at + "rewarded_load_seconds", rewardedLoadSeconds);
  bannerFill = adChance(s, at + "banner_fill", bannerFill);
  rewardedFill = adChance(s, at + "rewarded_fill", rewardedFill);
  showFails = s.getBool(at + "show_fails", showFails);
  rewardedSeconds = adSeconds(s, at + "rewarded_seconds", rewardedSeconds);
}

}  // namespace shelf::sdk
