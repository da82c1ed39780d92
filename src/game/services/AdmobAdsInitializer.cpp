/*
 * Runs consent and SDK start as a chain of callbacks: onCreate starts a routine that sends the
 * consent request, its answer leads to the form, and the form's dismissal leads to InitializeAds.
 * The last step sets the static isInitialized, which the banner and rewarded components poll. If
 * the chain stops early, the flag stays false and they go on waiting.
 */
#include "game/services/AdmobAdsInitializer.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/data/Settings.h"
#include "sdk/ads_a/AdNetworkA.h"

namespace shelf {
namespace {
// Static members outlive the scene, so they are put back through a registered reset. The bool
// exists only to make the registration run during static initialisation.
[[maybe_unused]] const bool kReset = registerStaticReset([] {
  AdmobAdsInitializer::instance = nullptr;
  AdmobAdsInitializer::isInitialized = false;
});

const std::vector<std::string> kDefaultTestDevices = {"shelfshot-test-phone-1", "shelfshot-test-phone-2"};
}  // namespace

using sdk::ads_a::AdNetworkA;

void AdmobAdsInitializer::onCreate() {
  // A duplicate leaves before the routine starts, so it sends no second consent request. Its
  // onDestroy leaves the instance pointer alone because that points to the first object.
  if (instance && instance != this) {
    scene().destroy(gameObject());
    return;
  }
  // The booth is the only scene, so nothing has to be carried across a scene change.
  instance = this;
  // Must be filled before ATTRequest runs, since the consent request copies this list.
  testDeviceIds = Settings::current().getStringList("ads.a.test_device_ids", kDefaultTestDevices);
  startRoutine(ATTRequest());
}

void AdmobAdsInitializer::onDestroy() {
  // The consent callbacks capture this and were registered under it, so they are dropped before
  // the object goes.
  if (AdNetworkA* net = AdNetworkA::find(scene())) net->forget(this);
  if (instance == this) instance = nullptr;
}

Routine AdmobAdsInitializer::ATTRequest() {
  // The answer arrives through OnConsentInfoUpdated; the frame waited below is not a wait for it.
  AdmobGDPRRequest();
  co_await nextFrame();
}

void AdmobAdsInitializer::AdmobGDPRRequest() {
  sdk::ads_a::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.consentDebugSettings.debugGeography = sdk::ads_a::DebugGeography::EEA;
  request.consentDebugSettings.testDeviceHashedIds = testDeviceIds;
  AdNetworkA::of(scene()).updateConsent(
      request, [this](std::optional<sdk::ads_a::FormError> e) { OnConsentInfoUpdated(std::move(e)); }, this);
}

void AdmobAdsInitializer::OnConsentInfoUpdated(std::optional<sdk::ads_a::FormError> consentError) {
  if (consentError) {
    // No consent information: the SDK stays off and no advert shows in this run.
    debugLog("error consentError = " + consentError->message);
    return;
  }
  AdNetworkA::of(scene()).loadAndShowConsentFormIfRequired(
      [this](std::optional<sdk::ads_a::FormError> e) { OnConsentFormDismissed(std::move(e)); }, this);
}

void AdmobAdsInitializer::OnConsentFormDismissed(std::optional<sdk::ads_a::FormError> formError) {
  AdNetworkA& net = AdNetworkA::of(scene());
  if (formError) {
    debugLog("error consentError = " + formError->message);
    InitializeAds();
    return;
  }
  logInfo("ConsentStatus = {}", sdk::ads_a::consentStatusName(net.consentStatus()));
  const bool canRequest = net.canRequestAds();
  logInfo("CanRequestAds = {}", canRequest ? "True" : "False");
  if (!canRequest) return;
  // Comes before InitializeAds, so that main-thread delivery is already chosen when the SDK
  // starts.
  net.setRaiseAdEventsOnMainThread(true);
  InitializeAds();
}

void AdmobAdsInitializer::InitializeAds() {
  AdNetworkA::of(scene()).initialize(
      [](const sdk::ads_a::InitializationStatus&) {
        debugLog("広告SDKの初期化が完了しました");
        isInitialized = true;
      },
      this);
}

}  // namespace shelf
