#pragma once
// Advert network B's start: initialises its SDK with the application id of the platform.
#include <string>

#include "engine/core/Component.h"
#include "sdk/ads_b/InitializationListener.h"

namespace shelf {

class AdsInitializer : public Component, public sdk::ads_b::InitializationListener {
 public:
  std::string _androidGameId;
  std::string _iOSGameId;
  bool _testMode = true;
  /// The identifier in use.
  std::string _gameId;

  void onCreate() override;
  void onDestroy() override;

  void OnInitializationComplete() override;
  void OnInitializationFailed(sdk::ads_b::InitializationError error, const std::string& message) override;
};

}  // namespace shelf
