// Advert network A in the real booth: the consent flow and its outcomes, the one banner and
// its hiding, and the rewarded advert's paths (not ready, closed early, failed), with the
// sound given back after each showing.
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include <fmt/format.h>

#include "AdvertBooth.h"
#include "sdk/ads_a/RewardedAd.h"

namespace shelf::test {
namespace {

// Drives the booth on simulated frames and reads the result from scene objects, log lines and the
// state of the advert components. The network's settings and the stored preferences go in before
// build or bootWithAdvert, and time then moves with run, frame or runUntil. Several tests store a
// FullRecoveryTime ten minutes ahead, which empties the gun so that the advert button can be
// pressed. The consent cases keep their answer in a directory of their own, which lets a restart
// be checked.
class NetworkATest : public AdvertBooth {};

TEST_F(NetworkATest, ABannerHiddenBeforeTheSdkIsUpWaitsForShowAndIsOnlyEverMadeOnce) {
  build();
  banner().HideBannerAd();
  run(8.0f);
  ASSERT_TRUE(AdmobAdsInitializer::isInitialized);
  EXPECT_EQ(banner().bannerView, nullptr) << "hidden before initialisation: not requested";
  EXPECT_EQ(log.count("BannerAd does not exist"), 1);

  banner().ShowBannerAd();
  run(1.0f);
  ASSERT_NE(banner().bannerView, nullptr);
  EXPECT_TRUE(banner().bannerView->isVisible());
  EXPECT_TRUE(showing("adBannerA"));
  for (int shot = 0; shot < 3; ++shot) {
    banner().HideBannerAd();
    frame();
    EXPECT_FALSE(showing("adBannerA"));
    banner().ShowBannerAd();
    frame();
    EXPECT_TRUE(showing("adBannerA"));
  }
  EXPECT_EQ(network().bannersMade(), 1);
  // ShowBannerAd was called four times, yet the line appears three times: the first call found no
  // view and had one made, and the three in the loop showed the existing view again.
  EXPECT_EQ(log.count("BannerAd is shown"), 3);

  banner().DestroyBannerAd();
  run(0.1f);
  EXPECT_EQ(banner().bannerView, nullptr);
  EXPECT_EQ(scene->findIncludingInactive("adBannerA"), nullptr);
}

TEST_F(NetworkATest, ShowingWithNothingLoadedShowsTheFailurePanelLoadsAndALaterYesShows) {
  configure([](sdk::ads_a::AdsAConfig& c) { c.rewardedLoadSeconds = 5.0; });
  // The fixture's clock stands at 200000000, and 600 s to full recovery leaves 0 of 10 bullets,
  // which puts the advert button on screen.
  prefs->setInt("FullRecoveryTime", 200000000 + 600);
  build();
  run(4.0f);
  // A load takes 5 s here and only 4 s have passed, so no advert can be there yet when the offer
  // is accepted.
  ASSERT_EQ(rewarded().rewardedAd, nullptr);
  press("showAdButton");
  press("PushConfirmAdYesOrNoButton0");
  EXPECT_TRUE(showing("failedShowAdPanel"));
  EXPECT_EQ(log.count("Rewarded ad is not ready yet."), 1);
  EXPECT_EQ(log.count("Loading the rewarded ad."), 2);
  EXPECT_EQ(rewards().amountOfRecovery, 5) << "the offer keeps its values";
  press("PushFailedAdOKButton");
  EXPECT_FALSE(showing("failedShowAdPanel"));

  ASSERT_TRUE(runUntil(6.0f, [&] { return rewarded().rewardedAd != nullptr; }));
  press("showAdButton");
  press("PushConfirmAdYesOrNoButton0");
  EXPECT_TRUE(showing("adRewardedA"));
}

TEST_F(NetworkATest, ClosingEarlyGrantsOnceLoadsTheNextAndGivesTheSoundBack) {
  prefs->setInt("FullRecoveryTime", 200000000 + 600);
  bootWithAdvert();
  AudioSource& music = *BGMManager::instance->audioSourceBGM;
  AudioSource& effects = *SEManager::instance->audioSourceSE;
  ASSERT_TRUE(music.isPlaying());
  press("showAdButton");
  press("PushConfirmAdYesOrNoButton0");
  EXPECT_FALSE(music.isPlaying()) << "music stops while the advert shows";
  EXPECT_EQ(effects.volume(), 0.0f) << "and effects are muted";
  // Two seconds is well short of the advert's ten-second countdown, so the press below closes it
  // early; network A's reward depends on the close, not on the time watched.
  run(2.0f);
  press("adCloseButton");
  run(0.2f);
  EXPECT_EQ(log.count("リワードを付与します rewardNumberは0です"), 1);
  EXPECT_EQ(textOf("bulletCountText"), "5 / 10");
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(effects.volume(), 1.0f);
  EXPECT_EQ(log.count("Loading the rewarded ad."), 2) << "the next advert is asked for at once";
  ASSERT_TRUE(runUntil(2.0f, [&] { return rewarded().rewardedAd != nullptr; }));
  EXPECT_TRUE(rewarded().rewardedAd->canShowAd());
  // The extra second gives a repeated grant time to appear; the search below leaves out the reward
  // number, so a second grant of another kind would count too.
  run(1.0f);
  EXPECT_EQ(log.countContaining("リワードを付与します"), 1);
}

TEST_F(NetworkATest, AFailedShowingGrantsNothingShowsThePanelAndGivesTheSoundBack) {
  configure([](sdk::ads_a::AdsAConfig& c) { c.showFails = true; });
  prefs->setInt("FullRecoveryTime", 200000000 + 600);
  bootWithAdvert();
  press("showAdButton");
  press("PushConfirmAdYesOrNoButton0");
  run(0.2f);
  EXPECT_TRUE(showing("failedShowAdPanel"));
  EXPECT_EQ(log.count("Rewarded ad failed to open full screen content."), 1);
  EXPECT_TRUE(BGMManager::instance->audioSourceBGM->isPlaying());
  EXPECT_EQ(SEManager::instance->audioSourceSE->volume(), 1.0f);
  EXPECT_EQ(log.countContaining("リワードを付与します"), 0);
  EXPECT_EQ(textOf("bulletCountText"), "0 / 10");
  // Effects are audible again: the OK's close sound plays at its volume.
  press("PushFailedAdOKButton");
  // Drops the sounds noted so far, so the one SE_Close counted below comes from the direct
  // PushOKButton call.
  probe().clear();
  rewards().PushOKButton();
  ASSERT_EQ(probe().count("SE_Close"), 1);
  EXPECT_GT(probe().playsOf("SE_Close")[0].volume, 0.0f);
}

// Each way through the consent flow, from a first start.
struct ConsentCase {
  // Also names the case's scratch directory and the test itself, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  sdk::ads_a::Region region;
  const char* updateError;
  const char* formError;
  bool mayRequest;
  const char* answer;  // the form's control pressed, or "" when no form is expected
  bool initialised;
  bool eventsOnMainThread;
  const char* lines[3];  // lines the log must hold
};

// The two errors end differently: a failed update leaves the SDK down, while a failed form still
// brings it up, but with advert events off the main thread. Agreed and Declined expect the same
// outcome, since either answer gives the status Obtained and permits requests.
const ConsentCase kConsent[] = {
    {"UpdateError",
     sdk::ads_a::Region::EEA,
     "network unreachable",
     "",
     true,
     "",
     false,
     false,
     {"error consentError = network unreachable", nullptr, nullptr}},
    {"FormError",
     sdk::ads_a::Region::EEA,
     "",
     "no form configured",
     true,
     "",
     true,
     false,
     {"error consentError = no form configured", nullptr, nullptr}},
    {"MayNotRequest",
     sdk::ads_a::Region::Other,
     "",
     "",
     false,
     "",
     false,
     false,
     {"ConsentStatus = NotRequired", "CanRequestAds = False", nullptr}},
    {"Agreed",
     sdk::ads_a::Region::EEA,
     "",
     "",
     true,
     "consentAgreeButton",
     true,
     true,
     {"ConsentStatus = Obtained", "CanRequestAds = True", nullptr}},
    {"Declined",
     sdk::ads_a::Region::EEA,
     "",
     "",
     true,
     "consentDeclineButton",
     true,
     true,
     {"ConsentStatus = Obtained", "CanRequestAds = True", nullptr}},
    {"OutsideTheEEA",
     sdk::ads_a::Region::Other,
     "",
     "",
     true,
     "",
     true,
     true,
     {"ConsentStatus = NotRequired", "CanRequestAds = True", nullptr}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConsentCase; failures then print the name instead of raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentTest : public AdvertBooth, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, EndsAsTheConsentAnswers) {
  const ConsentCase& c = GetParam();
  // The case name and process id keep parallel runs apart. The directory is removed first, because
  // an answer left from an earlier run would keep the form away.
  const std::string dir = ::testing::TempDir() + "consent-" + c.name + "-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  configure([&](sdk::ads_a::AdsAConfig& a) {
    a.dataDir = dir;
    a.region = c.region;
    a.consentUpdateError = c.updateError;
    a.consentFormError = c.formError;
    a.mayRequestAds = c.mayRequest;
  });
  build();
  run(1.0f);
  EXPECT_EQ(showing("consentForm"), *c.answer != '\0');
  if (*c.answer) {
    EXPECT_FALSE(AdmobAdsInitializer::isInitialized) << "nothing starts while the form is up";
    press(c.answer);
  }
  run(8.0f);
  EXPECT_EQ(AdmobAdsInitializer::isInitialized, c.initialised);
  EXPECT_EQ(rewarded().rewardedAd != nullptr, c.initialised) << "adverts load only once the SDK is up";
  EXPECT_EQ(showing("adBannerA"), c.initialised);
  if (c.initialised) {
    EXPECT_EQ(network().raisesAdEventsOnMainThread(), c.eventsOnMainThread);
  }
  for (const char* line : c.lines)
    if (line) {
      EXPECT_EQ(log.count(line), 1) << line;
    }

  // The service remembers the answer itself: the next start asks no more.
  const std::filesystem::path file = std::filesystem::path(dir) / sdk::ads_a::ConsentStore::kFile;
  // The file appears only after a form was answered; a case that ended without one leaves nothing
  // to remember.
  EXPECT_EQ(std::filesystem::exists(file), *c.answer != '\0');
  if (*c.answer) {
    restart();
    run(1.0f);
    EXPECT_FALSE(showing("consentForm"));
    // No form was answered since the restart, so Obtained has to come from the stored answer.
    EXPECT_EQ(network().consentStatus(), sdk::ads_a::ConsentStatus::Obtained);
    EXPECT_FALSE(prefs->hasKey("ConsentChoice")) << "never under the game's keys";
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ConsentTest, ::testing::ValuesIn(kConsent),
                         [](const ::testing::TestParamInfo<ConsentCase>& row) { return std::string(row.param.name); });

TEST_F(NetworkATest, TheGamesDebugRegionCountsOnlyOnATestDevice) {
  configure([](sdk::ads_a::AdsAConfig& c) { c.deviceId = "shelfshot-test-phone-2"; });
  build();
  run(1.0f);
  EXPECT_TRUE(showing("consentForm")) << "a listed test device is asked as in the EEA";
}

TEST_F(NetworkATest, ADamagedConsentFileIsMovedAsideAndTheUserAskedAgain) {
  const std::filesystem::path dir = ::testing::TempDir() + "consent-damaged-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The object lacks its closing brace, so it cannot be parsed. The stream is a temporary, closed
  // at the end of the statement, so the text is written out before build reads it.
  std::ofstream(dir / sdk::ads_a::ConsentStore::kFile) << "{\"choice\": 3";
  configure([&](sdk::ads_a::AdsAConfig& c) {
    c.dataDir = dir;
    c.region = sdk::ads_a::Region::EEA;
  });
  build();
  run(1.0f);
  EXPECT_TRUE(showing("consentForm"));
  EXPECT_EQ(log.countContaining("is not JSON; moved to"), 1);
  int aside = 0;
  // Each match adds a true as 1. A total of 1 means the damaged file was kept under a new name,
  // not deleted and not moved twice.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    aside += e.path().filename().string().find(".damaged-") != std::string::npos;
  EXPECT_EQ(aside, 1);
}

// Without the main-thread option (the form-error path) the closed event comes from another
// thread; the game only sets its flag there and grants the reward once on its own frame.
TEST_F(NetworkATest, OffTheMainThreadTheClosedEventStillGrantsOnceOnTheGamesFrame) {
  configure([](sdk::ads_a::AdsAConfig& c) {
    c.region = sdk::ads_a::Region::EEA;
    c.consentFormError = "no form configured";
  });
  prefs->setInt("FullRecoveryTime", 200000000 + 600);
  bootWithAdvert();
  ASSERT_FALSE(network().raisesAdEventsOnMainThread());
  // What the event's thread writes outlives this test's frame, and the game's component is
  // reached through a pointer taken here: the thread must not search the scene the main
  // thread is stepping. The component's advert joins the thread before the component goes.
  struct Raised {
    std::mutex mutex;
    std::condition_variable arrived;
    bool done = false;
    std::thread::id on;
  };
  auto raised = std::make_shared<Raised>();
  AdmobRewardedAd* game = &rewarded();
  game->rewardedAd->onAdFullScreenContentClosed([raised, game] {
    game->isAdFullScreenContentClosed = true;  // what the game's own handler does
    {
      std::lock_guard lock(raised->mutex);
      raised->on = std::this_thread::get_id();
      raised->done = true;
    }
    raised->arrived.notify_all();
  });
  press("showAdButton");
  press("PushConfirmAdYesOrNoButton0");
  press("adCloseButton");
  {
    // The thread runs whenever the machine lets it: wait for the event itself, not for frames.
    std::unique_lock lock(raised->mutex);
    ASSERT_TRUE(raised->arrived.wait_for(lock, std::chrono::seconds(10), [&] { return raised->done; }))
        << "the closed event never arrived";
    EXPECT_NE(raised->on, std::this_thread::get_id());
  }
  // The flag is set: the game's next frame grants (the press's own frame may already have).
  frame();
  EXPECT_EQ(log.countContaining("リワードを付与します"), 1);
  run(0.5f);
  EXPECT_EQ(log.countContaining("リワードを付与します"), 1);
  EXPECT_EQ(textOf("bulletCountText"), "5 / 10");
}

}  // namespace
}  // namespace shelf::test
