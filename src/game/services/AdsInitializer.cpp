#include "game/services/AdsInitializer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "sdk/ads_b/AdNetworkB.h"

namespace shelf {

void AdsInitializer::onCreate() {
  debugLog("Ads の初期化を開始します");
  // The desktop stands in for an Android phone.
  _gameId = _androidGameId;
  sdk::ads_b::AdNetworkB::of(scene()).initialize(_gameId, _testMode, this);
}

void AdsInitializer::onDestroy() {
  // Pending callbacks are filed under the listener it registered as.
  if (auto* net = sdk::ads_b::AdNetworkB::find(scene()))
    net->forget(static_cast<sdk::ads_b::InitializationListener*>(this));
}

void AdsInitializer::OnInitializationComplete() { debugLog("Advert network B: initialization complete."); }

void AdsInitializer::OnInitializationFailed(sdk::ads_b::InitializationError error, const std::string& message) {
  logInfo("Advert network B: initialization failed: {} - {}", sdk::ads_b::errorName(error), message);
}

}  // namespace shelf
