#pragma once
// A rewarded full-screen advert of network A. load() asks for one; the callback gets the
// advert or a load error. show() covers the game with it: a countdown to the reward and a
// close control the player may use at any time. The closed event fires on every close, early
// or at the end; the failed event when it cannot be shown. Both events (and the reward) come
// through the network's event delivery: off the main thread unless the app asked otherwise.
// The handle must not outlive its network's scene; destroying it waits for its events.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "sdk/ads_a/BannerView.h"
#include "sdk/ads_common/EventThread.h"

namespace shelf::sdk::ads_a {

class AdNetworkA;

struct LoadAdError {
  int code = 0;
  std::string message;
};
struct AdError {
  int code = 0;
  std::string message;
};
struct Reward {
  std::string type = "bullets";
  double amount = 1.0;
};

class RewardedAd {
 public:
  using LoadCallback = std::function<void(std::unique_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;
  /// Loads an advert for `adUnitId`; `done` runs on the main thread with the advert or an error.
  /// `owner` (the component asking) takes the pending callback with it when it goes.
  static void load(AdNetworkA& network, const std::string& adUnitId, const AdRequest& request, LoadCallback done,
                   const void* owner);

  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  /// Which network, unit and house advert answered, as text.
  std::string getResponseInfo() const { return m_responseInfo; }
  /// Loaded, not yet shown and not destroyed.
  bool canShowAd() const { return !m_shown && !m_destroyed; }
  /// Shows the advert; `onUserEarnedReward` hears when it has run to its end.
  void show(std::function<void(const Reward&)> onUserEarnedReward);
  /// Subscribes the full-screen events (one handler each; a later one replaces it).
  void onAdFullScreenContentClosed(std::function<void()> handler) { m_onClosed = std::move(handler); }
  void onAdFullScreenContentFailed(std::function<void(const AdError&)> handler) { m_onFailed = std::move(handler); }
  /// Takes the advert off the screen if it shows, and waits for its events to finish.
  void destroy();

 private:
  RewardedAd(AdNetworkA& network, std::string adUnitId, int creative);
  void failed(AdError error);

  AdNetworkA* m_network;
  std::string m_unitId;
  int m_creative;
  std::string m_responseInfo;
  std::function<void()> m_onClosed;
  std::function<void(const AdError&)> m_onFailed;
  std::function<void(const Reward&)> m_onReward;
  Handle<GameObject> m_view;
  EventThread m_events;
  bool m_shown = false;
  bool m_destroyed = false;
};

}  // namespace shelf::sdk::ads_a
