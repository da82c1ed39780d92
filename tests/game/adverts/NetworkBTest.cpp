// Advert network B in the advert demo: a reward only for a showing that ran to its end, a
// growing wait before each retry of a failed load, the failure panel, and the banner at its position.
#include <functional>

#include "content/demo/AdsDemo.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "content/booth/BoothFixture.h"
#include "game/services/RewardedAds.h"
#include "game/stamina/RewardAdManager.h"
#include "sdk/ads_b/AdNetworkB.h"

#include <gtest/gtest.h>

namespace shelf::test {
namespace {

// The booth's fixture gives the prefs, strings and server clock; the scene is the advert demo.
class NetworkBTest : public BoothTest {
 protected:
  // The network's configuration is static and would carry over into the next test, so it goes back
  // to its defaults; the scene that uses it is destroyed first.
  void TearDown() override {
    scene.reset();
    sdk::ads_b::AdNetworkB::configure({});
    BoothTest::TearDown();
  }
  // The configuration has to be in place before the scene starts. A second call within one test
  // replaces the scene but not the log, so log counts run on across both.
  void build(const std::function<void(sdk::ads_b::AdsBConfig&)>& edit = {}) {
    sdk::ads_b::AdsBConfig c;
    if (edit) edit(c);
    sdk::ads_b::AdNetworkB::configure(c);
    scene = std::make_unique<Scene>(3);
    buildAdsDemo(*scene);
    scene->start();
  }
  // The extra frame lets the click take effect before the caller looks. A failed assertion leaves
  // only this helper, and the test goes on.
  void press(const char* name) {
    GameObject* o = scene->find(name);
    ASSERT_NE(o, nullptr) << name;
    o->getComponent<Button>()->click();
    run(kDt);
  }
  RewardedAds& rewarded() { return *scene->find("ServicesB")->getComponent<RewardedAds>(); }
  bool showing(const char* name) {
    GameObject* o = scene->find(name);
    return o && o->activeInHierarchy();
  }
  int rewards() { return log.countContaining("リワードを付与します"); }
};

TEST_F(NetworkBTest, OnlyAShowingThatRanToItsEndGrantsTheReward) {
  build();
  run(4.0f);  // past the first check for the SDK, three seconds in
  ASSERT_TRUE(rewarded().canShowRewardedAd);
  // Taken as a base, since the check below wants one more load after the skip, whatever number
  // came before.
  const int loads = log.count("Loading Ad: Rewarded_Android");
  press("ShowAd");
  ASSERT_TRUE(showing("adRewardedB"));
  EXPECT_FALSE(showing("adCloseButton")) << "network B's advert is closed only at its end";
  run(3.0f);
  press("adSkipButton");
  run(1.0f);
  EXPECT_FALSE(showing("adRewardedB"));
  EXPECT_EQ(rewards(), 0);
  EXPECT_EQ(log.count("Rewarded Ad Skipped"), 1);
  EXPECT_EQ(log.count("Loading Ad: Rewarded_Android"), loads + 1) << "the next advert is loaded";

  press("ShowAd");
  // The showing has run its time here, so close has taken the place of skip.
  run(10.2f);
  EXPECT_FALSE(showing("adSkipButton"));
  press("adCloseButton");
  run(0.1f);
  EXPECT_EQ(rewards(), 1);
  EXPECT_EQ(log.count("Rewarded Ad Completed"), 1);
  EXPECT_TRUE(RewardAdManager::isBoosting) << "the demo's reward on offer is the boost";
}

// Without fill the loads back off, 1 s, 2 s, 4 s... up to a minute, instead of several a second.
TEST_F(NetworkBTest, AFailedLoadIsTriedAgainAfterAGrowingWaitAndShowingWithoutOneOpensThePanel) {
  build([](sdk::ads_b::AdsBConfig& c) { c.rewardedFill = 0.0; });
  run(60.0f);
  const int failed = log.countContaining("Error loading Ad Unit Rewarded_Android: NO_FILL - ");
  // Loads at about 0, 1, 3, 7, 15, 31 s; the SDK's own answer takes a moment each time.
  EXPECT_GE(failed, 4);
  EXPECT_LE(failed, 7) << "a minute without fill asked " << failed << " times";
  EXPECT_EQ(RewardedAds::retryDelaySeconds(1), 1.0);
  EXPECT_EQ(RewardedAds::retryDelaySeconds(3), 4.0);
  EXPECT_EQ(RewardedAds::retryDelaySeconds(7), 60.0);
  EXPECT_EQ(RewardedAds::retryDelaySeconds(1000), 60.0);
  press("ShowAd");
  EXPECT_TRUE(showing("failedShowAdPanel"));
  EXPECT_EQ(log.count("ShowAd Failed"), 1);
  EXPECT_FALSE(showing("adRewardedB"));
}

TEST_F(NetworkBTest, AFailedShowingIsLoggedWithItsKindAndOpensThePanel) {
  build([](sdk::ads_b::AdsBConfig& c) { c.showFails = true; });
  run(2.0f);
  press("ShowAd");
  run(0.1f);
  EXPECT_TRUE(showing("failedShowAdPanel"));
  EXPECT_EQ(log.count("Error showing Ad Unit Rewarded_Android: VIDEO_PLAYER_ERROR - The video could not be played."),
            1);
  EXPECT_EQ(rewards(), 0);
}

TEST_F(NetworkBTest, TheBannerShowsAtItsPositionAndAFailedStartKeepsEverythingWaiting) {
  build();
  run(2.0f);
  EXPECT_TRUE(showing("adBannerB"));
  EXPECT_EQ(log.count("バナー広告が表示されました"), 1);
  scene->appPause(true);
  scene->appPause(false);
  run(1.0f);
  EXPECT_TRUE(showing("adBannerB")) << "loaded, hidden and shown again on resume";
  EXPECT_EQ(log.count("バナー広告が非表示になりました"), 1);

  build([](sdk::ads_b::AdsBConfig& c) { c.initializeError = "no network"; });
  run(10.0f);
  EXPECT_EQ(log.count("Advert network B: initialization failed: INTERNAL_ERROR - no network"), 1);
  EXPECT_EQ(scene->find("stateB")->getComponent<Label>()->text.rfind("SDK failed · ", 0), 0u)
      << scene->find("stateB")->getComponent<Label>()->text;
  EXPECT_FALSE(showing("adBannerB"));
  EXPECT_FALSE(rewarded().canShowRewardedAd);
}

TEST_F(NetworkBTest, AWaitForTheSDKCutShortLetsTheNextLoadWaitAgain) {
  build([](sdk::ads_b::AdsBConfig& c) { c.initializeError = "no network"; });
  run(1.0f);
  GameObject& services = *scene->find("ServicesB");
  services.setActive(false);  // cancels the wait for the SDK
  services.setActive(true);
  const size_t before = scene->routines().liveCount();
  rewarded().LoadRewardedAd();
  EXPECT_EQ(scene->routines().liveCount(), before + 1) << "a new wait for the SDK";
}

}  // namespace
}  // namespace shelf::test
