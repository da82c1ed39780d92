#pragma once
// Hears what happens to a showing of network B's rewarded advert: it started, was clicked,
// completed (ran to its end, or was skipped), or failed.
#include <string>

#include "sdk/ads_b/AdsBTypes.h"

namespace shelf::sdk::ads_b {

class ShowListener {
 public:
  virtual ~ShowListener() = default;
  virtual void OnAdsShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) = 0;
  virtual void OnAdsShowStart(const std::string& adUnitId) = 0;
  virtual void OnAdsShowClick(const std::string& adUnitId) = 0;
  virtual void OnAdsShowComplete(const std::string& adUnitId, ShowCompletionState state) = 0;
};

}  // namespace shelf::sdk::ads_b
