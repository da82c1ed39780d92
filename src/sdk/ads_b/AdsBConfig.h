#pragma once
// How advert network B behaves on this desktop: load times, no fill, failed showings and a
// failed start, read from `[ads.b]` of the settings. The defaults give a working advert about a
// second after start.
#include <cstdint>
#include <string>

namespace shelf {
class Settings;
}

namespace shelf::sdk::ads_b {

struct AdsBConfig {
  double initializeSeconds = 0.3;
  std::string initializeError;     ///< non-empty: initialisation fails with this message
  double bannerLoadSeconds = 0.5;
  double rewardedLoadSeconds = 0.7;
  double bannerFill = 1.0;         ///< chance that a load gets an advert, 0..1
  double rewardedFill = 1.0;
  bool showFails = false;          ///< every rewarded showing fails
  double rewardedSeconds = 10.0;   ///< length of a rewarded advert
  uint64_t seed = 1;

  /// The `[ads.b]` settings (`initialize_seconds`, `initialize_error`, `banner_load_seconds`,
  /// `rewarded_load_seconds`, `banner_fill`, `rewarded_fill`, `show_fails`, `rewarded_seconds`).
  static AdsBConfig from(const Settings& settings);
};

}  // namespace shelf::sdk::ads_b
