#pragma once
// Hears how a load of network B's rewarded advert ended.
#include <string>

#include "sdk/ads_b/AdsBTypes.h"

namespace shelf::sdk::ads_b {

class LoadListener {
 public:
  virtual ~LoadListener() = default;
  virtual void OnAdsAdLoaded(const std::string& adUnitId) = 0;
  virtual void OnAdsFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) = 0;
};

}  // namespace shelf::sdk::ads_b
