#pragma once
// Advert network A on this desktop: its consent service and its advertising SDK, serving one
// scene (`AdNetworkA::of(scene)`). Everything asynchronous (consent update, initialisation,
// loads) completes on the main thread after the delays of its configuration; advert events go
// through raiseAdEvent, which keeps them on the main thread only when the app asked for that.
// What it shows (consent form, banners, full-screen adverts) is drawn on the advert overlay.
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "engine/core/Handle.h"
#include "engine/core/SceneSystem.h"
#include "sdk/ads_a/AdsAConfig.h"
#include "sdk/ads_a/Consent.h"
#include "sdk/ads_common/AdTasks.h"
#include "sdk/ads_common/EventThread.h"

namespace shelf::sdk::ads_a {

/// What initialisation reports (the network's adapters; the game does not read it).
struct InitializationStatus {
  bool ready = true;
};

class AdNetworkA : public SceneSystem {
 public:
  /// The network of `scene`, made on first use with the installed configuration.
  static AdNetworkA& of(Scene& scene);
  /// The network of `scene` if one was made (for teardown paths).
  static AdNetworkA* find(Scene& scene);
  /// Installs the configuration later networks start with (main: from the settings and the
  /// data dir; tests: their own). Until then: the defaults, with no data dir.
  static void configure(AdsAConfig config);
  static const AdsAConfig& installedConfig();

  AdNetworkA();
  ~AdNetworkA() override;

  const AdsAConfig& config() const { return m_config; }
  AdTasks& tasks() { return m_tasks; }
  Scene* scene() const { return m_scene; }

  // ---- consent ----
  using ConsentCallback = std::function<void(std::optional<FormError>)>;
  /// Updates the consent information for `params`; `done` hears an error or none.
  void updateConsent(const ConsentRequestParameters& params, ConsentCallback done, const void* owner = nullptr);
  /// Shows the consent form when the status is Required; `done` hears when it is dismissed
  /// (or at once when no form is needed), with a form error or none.
  void loadAndShowConsentFormIfRequired(ConsentCallback done, const void* owner = nullptr);
  ConsentStatus consentStatus() const { return m_status; }
  /// Whether adverts may be requested under the consent gathered.
  bool canRequestAds() const;
  /// The consent form is on screen.
  bool consentFormShowing() const { return bool(m_form); }

  // ---- advertising SDK ----
  /// Advert events (closed, failed, reward) raised on the main thread instead of another one.
  void setRaiseAdEventsOnMainThread(bool on) { m_eventsOnMainThread = on; }
  bool raisesAdEventsOnMainThread() const { return m_eventsOnMainThread; }
  /// Initialises the SDK; `done` runs on the main thread when it has.
  void initialize(std::function<void(const InitializationStatus&)> done, const void* owner = nullptr);
  bool isInitialized() const { return m_initialized; }
  /// Raises an advert event: on the main thread at the next tick when asked for, else on
  /// `thread` (a thread of its own). `owner` takes a main-thread event with it when it goes.
  void raiseAdEvent(EventThread& thread, std::function<void()> event, const void* owner);

  /// Draws whether a load gets an advert, with `chance` 0..1.
  bool fills(double chance);
  /// The next house advert to show.
  int nextCreative() { return m_creative++; }
  /// Banners made so far (tests: the game makes only one).
  int bannersMade() const { return m_bannersMade; }
  void countBanner() { ++m_bannersMade; }

  /// Drops what `owner` is still waiting for (its component is going).
  void forget(const void* owner);

  void lateUpdate(Scene& scene, float dt) override;

 private:
  void closeForm(ConsentChoice choice);

  AdsAConfig m_config;
  ConsentStore m_store;
  AdTasks m_tasks;
  Scene* m_scene = nullptr;
  std::mt19937_64 m_random;
  ConsentStatus m_status = ConsentStatus::Unknown;
  Handle<GameObject> m_form;
  ConsentCallback m_formDone;
  const void* m_formOwner = nullptr;
  bool m_eventsOnMainThread = false;
  bool m_initialized = false;
  int m_creative = 0;
  int m_bannersMade = 0;
};

}  // namespace shelf::sdk::ads_a
