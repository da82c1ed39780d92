/*
 * Loads rewarded adverts after a delay and runs a single showing of each. load hands a new advert
 * to its callback; show builds the full-screen view, and the AdPlayer on it reports the reward and
 * the close through lambdas that raise events on the network. Those lambdas and events all hold a
 * pointer to the advert, so destroy cuts each path before the memory is released.
 */
#include "sdk/ads_a/RewardedAd.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "sdk/ads_a/AdNetworkA.h"
#include "sdk/ads_common/AdPlayer.h"
#include "sdk/ads_common/AdViews.h"

namespace shelf::sdk::ads_a {

void RewardedAd::load(AdNetworkA& network, const std::string& adUnitId, const AdRequest&, LoadCallback done,
                      const void* owner) {
  AdNetworkA* net = &network;
  network.tasks().post(
      network.config().rewardedLoadSeconds,
      [net, adUnitId, done = std::move(done)] {
        // The refusals are tested first, so fills is asked only for a request that could succeed.
        if (!net->isInitialized()) {
          done(nullptr, LoadAdError{0, "Internal error: the SDK is not initialised."});
          return;
        }
        if (adUnitId.empty()) {
          done(nullptr, LoadAdError{1, "Invalid request: no ad unit id."});
          return;
        }
        if (!net->fills(net->config().rewardedFill)) {
          done(nullptr, LoadAdError{3, "No fill."});
          return;
        }
        // The constructor is private, which std::make_unique could not reach, hence the plain new.
        done(std::unique_ptr<RewardedAd>(new RewardedAd(*net, adUnitId, net->nextCreative())), std::nullopt);
      },
      owner);
}

RewardedAd::RewardedAd(AdNetworkA& network, std::string adUnitId, int creative)
    : m_network(&network), m_unitId(std::move(adUnitId)), m_creative(creative) {
  // Shared by the adverts of every network in the process, so response ids run a-1, a-2 and so on.
  static int responses = 0;
  m_responseInfo = fmt::format("{{ network: A, adUnitId: {}, creative: house-{}, responseId: a-{} }}", m_unitId,
                               creative % kHouseAdverts, ++responses);
}

RewardedAd::~RewardedAd() { destroy(); }

void RewardedAd::failed(AdError error) {
  m_network->raiseAdEvent(
      m_events,
      [this, error] {
        if (m_onFailed) m_onFailed(error);
      },
      this);
}

void RewardedAd::show(std::function<void(const Reward&)> onUserEarnedReward) {
  if (!canShowAd()) {
    failed(AdError{1, m_destroyed ? "The ad has been destroyed." : "The ad has already been shown."});
    return;
  }
  // Set before the outcome is known: a showing that fails below also uses up the advert, and
  // canShowAd stays false.
  m_shown = true;
  if (m_network->config().showFails || !m_network->scene()) {
    failed(AdError{2, "The ad failed to show."});
    return;
  }
  m_onReward = std::move(onUserEarnedReward);
  FullScreenAdView view = makeFullScreenAd(*m_network->scene(), "adRewardedA", m_creative, false);
  m_view = Handle<GameObject>::of(*view.root, view.root);
  AdPlayer& player = view.root->addComponent<AdPlayer>();
  player.view = view;
  player.remaining = m_network->config().rewardedSeconds;
  player.onEarned = [this] {
    m_network->raiseAdEvent(
        m_events,
        [this] {
          if (m_onReward) m_onReward(Reward{});
        },
        this);
  };
  player.onClosed = [this] {
    // Dropped before the event is raised, so a later destroy finds no view to remove.
    m_view = {};
    m_network->raiseAdEvent(
        m_events,
        [this] {
          if (m_onClosed) m_onClosed();
        },
        this);
  };
}

void RewardedAd::destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  if (GameObject* v = m_view.get(); v && m_network->scene()) {
    // The view goes at the end of the frame; until then it must not call back into this advert.
    if (auto* player = v->getComponent<AdPlayer>()) player->onEarned = player->onClosed = player->onSkipped = {};
    m_network->scene()->destroy(*v);
  }
  m_view = {};
  // Waits for events already running on their own threads, since they read this advert's handlers.
  m_events.joinAll();
  // Events waiting for the main thread must not reach a freed advert.
  m_network->forget(this);
}

}  // namespace shelf::sdk::ads_a
