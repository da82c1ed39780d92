#pragma once
// What both advert networks share of their desktop behaviour: how long a start and a load take,
// how often a load finds an advert, whether showings fail and how long a rewarded advert runs.
#include <cstdint>
#include <string>

namespace shelf {
class Settings;
}

namespace shelf::sdk {

struct AdBehaviour {
  double initializeSeconds = 0.3;
  double bannerLoadSeconds = 0.5;
  double rewardedLoadSeconds = 0.7;
  double bannerFill = 1.0;        ///< chance that a banner load gets an advert, 0..1
  double rewardedFill = 1.0;      ///< chance that a rewarded load gets an advert, 0..1
  bool showFails = false;         ///< every rewarded showing fails
  double rewardedSeconds = 10.0;  ///< length of a rewarded advert
  uint64_t seed = 1;              ///< of the fill draws

  /// Reads `initialize_seconds`, `banner_load_seconds`, `rewarded_load_seconds`, `banner_fill`,
  /// `rewarded_fill`, `show_fails` and `rewarded_seconds` under `section` (e.g. "ads.a");
  /// out-of-range values are reported and the current ones kept.
  void read(const Settings& s, const std::string& section);
};

}  // namespace shelf::sdk
