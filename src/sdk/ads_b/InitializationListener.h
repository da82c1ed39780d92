#pragma once
// Hears how network B's initialisation ended.
#include <string>

#include "sdk/ads_b/AdsBTypes.h"

namespace shelf::sdk::ads_b {

class InitializationListener {
 public:
  virtual ~InitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

}  // namespace shelf::sdk::ads_b
