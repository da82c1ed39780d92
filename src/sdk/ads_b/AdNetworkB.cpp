/*
 * Plays the part of an advert network inside one scene. Start and load requests become timed tasks
 * in m_tasks; lateUpdate moves that clock on, and each task decides success or failure only when
 * it falls due, then calls its listener. A completed start must come before a load falls due, and
 * a finished load before a showing. Banner and rewarded adverts share the random draws and the
 * m_creative counter that picks the next house advert.
 */
#include "sdk/ads_b/AdNetworkB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Settings.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads_common/AdPlayer.h"
#include "sdk/ads_common/AdViews.h"

namespace shelf::sdk::ads_b {
namespace {

// One settings object for the whole process, built on first use. Each network copies it in its
// constructor.
AdsBConfig& installed() {
  static AdsBConfig config;
  return config;
}

// Anchors are fractions of the parent with y = 1 at the top, so TopRight is (1, 1). BottomCenter
// leaves the switch and takes the final return.
Vec2 anchorOf(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopLeft: return {0.0f, 1.0f};
    case BannerPosition::TopCenter: return {0.5f, 1.0f};
    case BannerPosition::TopRight: return {1.0f, 1.0f};
    case BannerPosition::BottomLeft: return {0.0f, 0.0f};
    case BannerPosition::BottomRight: return {1.0f, 0.0f};
    case BannerPosition::Center: return {0.5f, 0.5f};
    case BannerPosition::BottomCenter: break;
  }
  return {0.5f, 0.0f};
}

}  // namespace

AdsBConfig AdsBConfig::from(const Settings& s) {
  AdsBConfig c;
  c.read(s, "ads.b");
  // AdBehaviour::read does not cover this key. The empty default means no forced failure.
  c.initializeError = s.getString("ads.b.initialize_error", "");
  return c;
}

// Reaches only networks constructed afterwards; an existing one keeps the copy it took.
void AdNetworkB::configure(AdsBConfig config) { installed() = std::move(config); }

AdNetworkB& AdNetworkB::of(Scene& scene) {
  AdNetworkB& n = scene.system<AdNetworkB>();
  // Banner and rewarded showings need m_scene, and this is the one place that sets it.
  n.m_scene = &scene;
  return n;
}

AdNetworkB* AdNetworkB::find(Scene& scene) { return scene.findSystem<AdNetworkB>(); }

// m_config is declared before m_random, so the seed is ready here. An equal seed repeats the same
// sequence of fill draws.
AdNetworkB::AdNetworkB() : m_config(installed()), m_random(m_config.seed ^ 0xB0B0u) {}

void AdNetworkB::lateUpdate(Scene&, float dt) { m_tasks.tick(dt); }

bool AdNetworkB::fills(double chance) {
  // Certain outcomes return without drawing, so a chance of 1 or 0 does not shift the sequence for
  // later loads. Otherwise the draw lies in [0, 1), and 0.25 fills about one load in four.
  if (chance >= 1.0) return true;
  if (chance <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < chance;
}

void AdNetworkB::forget(const void* owner) {
  if (!owner) return;
  m_tasks.cancel(owner);
  // The player's close and skip handlers read m_showListener when they run, so clearing it
  // silences an advert that is still on the screen.
  if (m_showListener == owner) m_showListener = nullptr;
  if (m_bannerOwner == owner) {
    m_bannerHidden = {};
    m_bannerOwner = nullptr;
  }
}

// The test mode is stored at once, the result comes after the delay. An empty game id is reported
// ahead of a configured error. The listener is called unchecked, so it must not be null.
void AdNetworkB::initialize(const std::string& gameId, bool testMode, InitializationListener* listener) {
  m_testMode = testMode;
  m_tasks.post(
      m_config.initializeSeconds,
      [this, gameId, listener] {
        if (gameId.empty()) {
          m_initializationFailed = true;
          listener->OnInitializationFailed(InitializationError::InvalidArgument, "Game id is empty.");
          return;
        }
        if (!m_config.initializeError.empty()) {
          m_initializationFailed = true;
          listener->OnInitializationFailed(InitializationError::InternalError, m_config.initializeError);
          return;
        }
        // Set before the callback, so the listener already sees isInitialized() as true.
        m_initialized = true;
        listener->OnInitializationComplete();
      },
      listener);
}

void AdNetworkB::setBannerPosition(BannerPosition position) {
  m_position = position;
  placeBanner();
}

// Without a banner there is nothing to move; showBanner applies m_position when it makes one.
// Using the same point as anchor and pivot keeps the banner flush with its edge or corner.
void AdNetworkB::placeBanner() {
  GameObject* b = m_banner.get();
  if (!b) return;
  auto* rt = b->getComponent<RectTransform>();
  rt->setAnchor(anchorOf(m_position));
  rt->pivot = anchorOf(m_position);
}

void AdNetworkB::loadBanner(const std::string& adUnitId, BannerLoadOptions options, const void* owner) {
  m_tasks.post(
      m_config.bannerLoadSeconds,
      [this, adUnitId, options = std::move(options)] {
        if (!m_initialized) {
          if (options.errorCallback) options.errorCallback("Ads SDK is not initialized.");
          return;
        }
        if (adUnitId.empty() || !fills(m_config.bannerFill)) {
          if (options.errorCallback) options.errorCallback(adUnitId.empty() ? "Banner unit id is empty." : "No fill.");
          return;
        }
        m_bannerLoaded = true;
        if (options.loadCallback) options.loadCallback();
      },
      owner);
}

bool AdNetworkB::bannerVisible() const {
  const GameObject* b = m_banner.get();
  return b && b->activeSelf();
}

void AdNetworkB::showBanner(const std::string&, BannerOptions options, const void* owner) {
  if (!m_bannerLoaded || !m_scene) return;  // nothing to show; the SDK stays silent
  // A hidden banner is reused with its old picture; m_creative moves on only when a new one is
  // made.
  if (!m_banner.get()) {
    GameObject& v = makeBanner(*m_scene, "adBannerB", anchorOf(m_position), Vec2(900, 140), m_creative++);
    m_banner = Handle<GameObject>::of(v, &v);
  }
  m_banner->setActive(true);
  m_bannerHidden = std::move(options.hideCallback);
  m_bannerOwner = owner;
  // Posted with no delay, so it runs in a later tick and not inside this call.
  if (options.showCallback) m_tasks.post(0.0, std::move(options.showCallback), owner);
}

// The hide callback is posted only if the banner was visible, so hiding twice reports once. With
// destroy, a hidden banner is removed too, and the next showing needs a new load.
void AdNetworkB::hideBanner(bool destroy) {
  GameObject* b = m_banner.get();
  if (b && b->activeSelf()) {
    b->setActive(false);
    if (m_bannerHidden) m_tasks.post(0.0, m_bannerHidden, m_bannerOwner);
  }
  if (destroy) {
    if (b && m_scene) m_scene->destroy(*b);
    m_banner = {};
    m_bannerLoaded = false;
  }
}

void AdNetworkB::load(const std::string& adUnitId, LoadListener* listener) {
  m_tasks.post(
      m_config.rewardedLoadSeconds,
      [this, adUnitId, listener] {
        if (!m_initialized) {
          listener->OnAdsFailedToLoad(adUnitId, LoadError::InitializeFailed, "Ads SDK is not initialized.");
          return;
        }
        if (adUnitId.empty()) {
          listener->OnAdsFailedToLoad(adUnitId, LoadError::InvalidArgument, "Placement id is empty.");
          return;
        }
        if (!fills(m_config.rewardedFill)) {
          listener->OnAdsFailedToLoad(adUnitId, LoadError::NoFill, "No fill for placement " + adUnitId + ".");
          return;
        }
        // A set holds each unit once, so loading the same unit twice still allows one showing.
        m_loaded.insert(adUnitId);
        listener->OnAdsAdLoaded(adUnitId);
      },
      listener);
}

void AdNetworkB::show(const std::string& adUnitId, ShowListener* listener) {
  // Failures are posted, so the listener never hears one from inside show().
  const auto fail = [this, adUnitId, listener](ShowError e, std::string message) {
    m_tasks.post(
        0.0, [adUnitId, listener, e, message] { listener->OnAdsShowFailure(adUnitId, e, message); }, listener);
  };
  if (!m_initialized) return fail(ShowError::NotInitialized, "Ads SDK is not initialized.");
  if (m_showing.get()) return fail(ShowError::AlreadyShowing, "An ad is already showing.");
  if (!isLoaded(adUnitId)) return fail(ShowError::NotReady, "Placement " + adUnitId + " is not ready.");
  // Erased before the playback check, so a VideoPlayerError uses up the load as well. The refusals
  // above leave it in place.
  m_loaded.erase(adUnitId);  // one load, one showing
  if (m_config.showFails || !m_scene) return fail(ShowError::VideoPlayerError, "The video could not be played.");

  m_showListener = listener;
  FullScreenAdView view = makeFullScreenAd(*m_scene, "adRewardedB", m_creative++, true);
  m_showing = Handle<GameObject>::of(*view.root, view.root);
  AdPlayer& player = view.root->addComponent<AdPlayer>();
  player.view = view;
  player.remaining = m_config.rewardedSeconds;
  player.closeOnlyAtEnd = true;
  // closeOnlyAtEnd holds the close control back until the end, so a close can be reported as
  // Completed without asking earned().
  player.onClosed = [this, adUnitId] {
    if (m_showListener) m_showListener->OnAdsShowComplete(adUnitId, ShowCompletionState::Completed);
  };
  player.onSkipped = [this, adUnitId] {
    if (m_showListener) m_showListener->OnAdsShowComplete(adUnitId, ShowCompletionState::Skipped);
  };
  // Unlike the failures, this is called directly, before show() returns.
  listener->OnAdsShowStart(adUnitId);
}

}  // namespace shelf::sdk::ads_b
