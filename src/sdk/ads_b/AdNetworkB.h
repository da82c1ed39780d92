#pragma once
// Advert network B on this desktop, serving one scene (`AdNetworkB::of(scene)`): initialise
// with an application id, a banner at a position of the screen, and rewarded adverts by unit
// that report completed, or skipped when the player skips before the end. Every callback
// comes on the main thread after the delays of the `[ads.b]` settings; what it shows is drawn
// on the advert overlay. Listeners are components: they call forget(this) when they go.
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/SceneSystem.h"
#include "sdk/ads_b/AdsBConfig.h"
#include "sdk/ads_b/AdsBTypes.h"
#include "sdk/ads_b/InitializationListener.h"
#include "sdk/ads_b/LoadListener.h"
#include "sdk/ads_b/ShowListener.h"
#include "sdk/ads_common/AdTasks.h"

namespace shelf::sdk::ads_b {

class AdNetworkB : public SceneSystem {
 public:
  static AdNetworkB& of(Scene& scene);
  /// The network of `scene` if one was made (for teardown paths).
  static AdNetworkB* find(Scene& scene);
  static void configure(AdsBConfig config);

  AdNetworkB();

  const AdsBConfig& config() const { return m_config; }
  AdTasks& tasks() { return m_tasks; }

  bool isInitialized() const { return m_initialized; }
  /// The last initialisation ended in failure (nothing starts it again by itself).
  bool initializationFailed() const { return m_initializationFailed && !m_initialized; }
  void initialize(const std::string& gameId, bool testMode, InitializationListener* listener);
  bool testMode() const { return m_testMode; }

  // ---- banner ----
  void setBannerPosition(BannerPosition position);
  BannerPosition bannerPosition() const { return m_position; }
  void loadBanner(const std::string& adUnitId, BannerLoadOptions options, const void* owner);
  bool isBannerLoaded() const { return m_bannerLoaded; }
  void showBanner(const std::string& adUnitId, BannerOptions options, const void* owner);
  /// Hides the banner, and with `destroy` also forgets the loaded one.
  void hideBanner(bool destroy = false);
  /// The banner is on the screen.
  bool bannerVisible() const;

  // ---- rewarded ----
  void load(const std::string& adUnitId, LoadListener* listener);
  void show(const std::string& adUnitId, ShowListener* listener);
  /// An advert of `adUnitId` has loaded and was not shown yet.
  bool isLoaded(const std::string& adUnitId) const { return m_loaded.count(adUnitId) > 0; }

  /// Drops every pending callback to `owner`.
  void forget(const void* owner);

  void lateUpdate(Scene& scene, float dt) override;

 private:
  bool fills(double chance);
  void placeBanner();

  AdsBConfig m_config;
  AdTasks m_tasks;
  Scene* m_scene = nullptr;
  std::mt19937_64 m_random;
  bool m_initialized = false;
  bool m_initializationFailed = false;
  bool m_testMode = false;
  BannerPosition m_position = BannerPosition::BottomCenter;
  bool m_bannerLoaded = false;
  Handle<GameObject> m_banner;
  std::function<void()> m_bannerHidden;
  const void* m_bannerOwner = nullptr;
  std::set<std::string> m_loaded;
  Handle<GameObject> m_showing;
  ShowListener* m_showListener = nullptr;
  int m_creative = 0;
};

}  // namespace shelf::sdk::ads_b
