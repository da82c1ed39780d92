#pragma once
// How advert network B behaves on this desktop: load times, no fill, failed showings and a
// failed start, read from `[ads.b]` of the settings. The defaults give a working advert about a
// second after start.
#include <string>

#include "sdk/ads_common/AdBehaviour.h"

namespace shelf {
class Settings;
}

namespace shelf::sdk::ads_b {

struct AdsBConfig : AdBehaviour {
  std::string initializeError;  ///< non-empty: initialisation fails with this message

  /// The `[ads.b]` settings (`initialize_seconds`, `initialize_error`, `banner_load_seconds`,
  /// `rewarded_load_seconds`, `banner_fill`, `rewarded_fill`, `show_fails`, `rewarded_seconds`).
  static AdsBConfig from(const Settings& settings);
};

}  // namespace shelf::sdk::ads_b
