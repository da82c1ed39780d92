#pragma once
// The real booth with its advert network on hand: the network's outcomes set per test, the
// reward components and the advert on screen one call away, and "the player" pressing the
// booth's controls. A restart builds the booth again on the same save and clock.
#include <functional>
#include <memory>
#include <string>

#include "game/scene/BoothFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/audio/BGMManager.h"
#include "game/audio/SEManager.h"
#include "game/services/AdmobAdsInitializer.h"
#include "game/services/AdmobBannerAd.h"
#include "game/services/AdmobRewardedAd.h"
#include "game/stamina/RewardAdManager.h"
#include "game/stamina/StaminaManager.h"
#include "sdk/ads_a/AdNetworkA.h"

namespace shelf::test {

class AdvertBooth : public BoothTest {
 protected:
  Settings settings;
  const Settings* previousSettings = nullptr;

  void SetUp() override {
    BoothTest::SetUp();
    previousSettings = Settings::setCurrent(&settings);
    sdk::ads_a::AdNetworkA::configure({});
  }
  void TearDown() override {
    BoothTest::TearDown();
    sdk::ads_a::AdNetworkA::configure({});
    Settings::setCurrent(previousSettings);
  }
  /// Network A's outcomes for the next build.
  void configure(const std::function<void(sdk::ads_a::AdsAConfig&)>& edit) {
    sdk::ads_a::AdsAConfig c;
    edit(c);
    sdk::ads_a::AdNetworkA::configure(c);
  }
  /// Settings on top of the defaults (TOML), before the build.
  void setting(const std::string& toml) { settings.addLayer(toml, "test.toml"); }
  /// The booth again, on the same save and clock, as after closing and opening the game.
  void restart() {
    scene.reset();
    build();
  }

  RewardAdManager& rewards() const { return *object("Services").getComponent<RewardAdManager>(); }
  AdmobRewardedAd& rewarded() const { return *object("Services").getComponent<AdmobRewardedAd>(); }
  AdmobBannerAd& banner() const { return *object("Services").getComponent<AdmobBannerAd>(); }
  sdk::ads_a::AdNetworkA& network() const { return sdk::ads_a::AdNetworkA::of(*scene); }
  AudioProbe& probe() const { return scene->system<AudioSystem>().probe(); }

  /// Presses the control called `name` as a player would (it must be active and interactable).
  void press(const std::string& name) {
    GameObject* o = scene->find(name);
    ASSERT_NE(o, nullptr) << name << " is not on the screen";
    auto* b = o->getComponent<Button>();
    ASSERT_NE(b, nullptr) << name << " is not a button";
    ASSERT_TRUE(b->interactable()) << name << " cannot be pressed";
    b->click();
    frame();
  }
  bool showing(const std::string& name) const {
    GameObject* o = scene->find(name);
    return o && o->activeInHierarchy();
  }
  /// The text of the label called `name` (the first such; the review's reward notice shares
  /// the reward notice's names, so read those through rewards()).
  std::string textOf(const std::string& name) const {
    GameObject* o = scene->findIncludingInactive(name);
    auto* l = o ? o->getComponent<Label>() : nullptr;
    return l ? l->text : "(no label " + name + ")";
  }
  std::string boostLabel() const { return rewards().adBoostButtonText->text; }
  /// Builds, then runs until the server clock is known and a rewarded advert has loaded.
  void bootWithAdvert() {
    build();
    ASSERT_TRUE(runUntil(10.0f, [&] { return rewarded().rewardedAd != nullptr; })) << "no advert loaded";
  }
  int32_t now() const { return StaminaManager::currentServerTime; }
};

}  // namespace shelf::test
