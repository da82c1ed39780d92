/*
 * Answers consent, form and initialisation requests through callbacks posted to a task queue that
 * lateUpdate advances. updateConsent works out the consent status from the region, debug settings
 * and remembered choice; a form is shown only if that status is Required, and its answer turns it
 * into Obtained. canRequestAds reads the result. Requests carry an owner tag, by which forget
 * drops callbacks still waiting.
 */
#include "sdk/ads_a/AdNetworkA.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "sdk/ads_common/AdViews.h"

namespace shelf::sdk::ads_a {
namespace {
// Built on first use, so it can be called during static initialisation without depending on the
// order of source files.
AdsAConfig& installed() {
  static AdsAConfig config;
  return config;
}
}  // namespace

void AdNetworkA::configure(AdsAConfig config) { installed() = std::move(config); }
const AdsAConfig& AdNetworkA::installedConfig() { return installed(); }

AdNetworkA& AdNetworkA::of(Scene& scene) {
  AdNetworkA& n = scene.system<AdNetworkA>();
  // loadAndShowConsentFormIfRequired needs this scene to build its form and reports error 3
  // without it; find does not set it.
  n.m_scene = &scene;
  return n;
}

AdNetworkA* AdNetworkA::find(Scene& scene) { return scene.findSystem<AdNetworkA>(); }

// The store and the random generator are initialised from m_config, so it must be declared before
// them. configure has to run before construction for its values to be used here.
AdNetworkA::AdNetworkA() : m_config(installed()), m_store(m_config.dataDir), m_random(m_config.seed ^ 0xA11CEu) {}

AdNetworkA::~AdNetworkA() = default;

void AdNetworkA::lateUpdate(Scene&, float dt) { m_tasks.tick(dt); }

bool AdNetworkA::fills(double chance) {
  // Certain outcomes return without drawing a number, so they do not advance the random sequence.
  // A chance of 0.25 succeeds in about one draw of four.
  if (chance >= 1.0) return true;
  if (chance <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < chance;
}

void AdNetworkA::raiseAdEvent(EventThread& thread, std::function<void()> event, const void* owner) {
  // Only the queued route passes on the owner, the tag by which forget cancels.
  if (m_eventsOnMainThread) m_tasks.post(0.0, std::move(event), owner);
  else thread.raise(std::move(event));
}

void AdNetworkA::updateConsent(const ConsentRequestParameters& params, ConsentCallback done, const void* owner) {
  m_tasks.post(
      m_config.consentUpdateSeconds,
      [this, params, done = std::move(done)] {
        // A configured failure leaves m_status as it was, so an earlier result still counts in
        // canRequestAds.
        if (!m_config.consentUpdateError.empty()) {
          done(FormError{1, m_config.consentUpdateError});
          return;
        }
        // Debug settings count only on the test devices they name, as on a phone.
        const auto& debug = params.consentDebugSettings;
        const auto& ids = debug.testDeviceHashedIds;
        const bool testDevice = std::find(ids.begin(), ids.end(), m_config.deviceId) != ids.end();
        // The configured region applies first and a listed test device may override it either way.
        // Outside the EEA a remembered choice is not looked at; inside it, having none gives
        // Required.
        bool inEEA = m_config.region == Region::EEA;
        if (testDevice && debug.debugGeography == DebugGeography::EEA) inEEA = true;
        if (testDevice && debug.debugGeography == DebugGeography::NotEEA) inEEA = false;
        if (!inEEA) m_status = ConsentStatus::NotRequired;
        else m_status = m_store.choice() == ConsentChoice::None ? ConsentStatus::Required : ConsentStatus::Obtained;
        logInfo("advert consent: updated ({}{})", consentStatusName(m_status), testDevice ? ", test device" : "");
        done(std::nullopt);
      },
      owner);
}

void AdNetworkA::loadAndShowConsentFormIfRequired(ConsentCallback done, const void* owner) {
  // Having no form to show counts as success, so the caller can continue the same way in both
  // cases.
  if (m_status != ConsentStatus::Required) {
    m_tasks.post(
        0.0, [done = std::move(done)] { done(std::nullopt); }, owner);
    return;
  }
  if (!m_config.consentFormError.empty()) {
    m_tasks.post(
        0.1,
        [this, done = std::move(done)] {
          done(FormError{2, m_config.consentFormError});
        },
        owner);
    return;
  }
  if (m_form.get() || !m_scene) {
    m_tasks.post(
        0.0,
        [done = std::move(done)] {
          done(FormError{3, "A consent form is already showing."});
        },
        owner);
    return;
  }
  ConsentFormView view = makeConsentForm(*m_scene);
  m_form = Handle<GameObject>::of(*view.root, view.root);
  // Held here, not in the queue, until a button is pressed. That is why forget needs m_formOwner
  // as well as the queue's own cancelling.
  m_formDone = std::move(done);
  m_formOwner = owner;
  view.agree->onClick.addListener([this] { closeForm(ConsentChoice::Agreed); });
  view.decline->onClick.addListener([this] { closeForm(ConsentChoice::Declined); });
}

void AdNetworkA::closeForm(ConsentChoice choice) {
  GameObject* form = m_form.get();
  // A second press finds no form and does nothing, so the first answer stands.
  if (!form) return;
  m_scene->destroy(*form);
  m_form = {};
  // Either answer is a choice made: adverts follow it (declined ones are not personalised).
  m_store.remember(choice);
  m_status = ConsentStatus::Obtained;
  logInfo("advert consent: the user {}", choice == ConsentChoice::Agreed ? "agreed" : "declined");
  if (ConsentCallback done = std::move(m_formDone)) {
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_formDone = {};
    m_tasks.post(0.0, [done = std::move(done)] { done(std::nullopt); });
  }
}

void AdNetworkA::forget(const void* owner) {
  m_tasks.cancel(owner);
  // The form stays open and its answer is still remembered; only the callback is dropped. The null
  // test keeps a null owner from matching a form that has none.
  if (owner && owner == m_formOwner) m_formDone = {};
}

bool AdNetworkA::canRequestAds() const {
  if (!m_config.mayRequestAds) return false;
  // Obtained includes a declined form: the status records that the question was answered, not how.
  return m_status == ConsentStatus::Obtained || m_status == ConsentStatus::NotRequired;
}

void AdNetworkA::initialize(std::function<void(const InitializationStatus&)> done, const void* owner) {
  m_tasks.post(
      m_config.initializeSeconds,
      [this, done = std::move(done)] {
        // Set before the callback, which can therefore rely on it.
        m_initialized = true;
        done(InitializationStatus{});
      },
      owner);
}

}  // namespace shelf::sdk::ads_a
