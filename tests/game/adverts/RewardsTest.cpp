// The two advert rewards in the real booth: the refill offer at half the capacity, the boost
// on the server clock with its label, across a restart, running out and an implausible save.
#include <cmath>

#include "AdvertBooth.h"
#include "engine/ui/Image.h"

#include "engine/prefs/PrefsStore.h"

namespace shelf::test {
namespace {

// WCAG's contrast ratio of two sRGB colours.
float contrast(Vec3 a, Vec3 b) {
  // Each channel is made linear before weighting, as the weights hold for light and not for stored
  // sRGB values. They add up to 1, so white comes out at 1 and black at 0.
  auto luminance = [](Vec3 c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  const float la = luminance(a), lb = luminance(b);
  // Larger over smaller, so the order of the two colours does not matter. Black on white gives
  // 1.05 / 0.05 = 21, equal colours give 1.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

constexpr int32_t kNow = 200000000;  // the fixture's clock, whole seconds

class RewardsTest : public AdvertBooth {};

TEST_F(RewardsTest, RefillOfferNamesHalfTheCapacityAndTheWatchedAdvertGrantsIt) {
  prefs->setInt("PlayerLevel", 10);                   // capacity 15
  // A missing bullet stands for 60 s of recovery, so an end 15 * 60 = 900 s ahead leaves 0 of 15.
  prefs->setInt("FullRecoveryTime", kNow + 15 * 60);  // no bullet left
  bootWithAdvert();
  ASSERT_TRUE(showing("showAdButton")) << "the advert button replaces the gun button at 0 bullets";
  EXPECT_EQ(textOf("bulletCountText"), "0 / 15");

  press("showAdButton");
  EXPECT_TRUE(showing("confirmAdShowPanel"));
  // Half of 15 is rounded down to 7, and the count after the reward must match this promise.
  EXPECT_EQ(textOf("confirmAdShowText"), "Watch a short ad to refill 7 bullets?");
  ASSERT_EQ(probe().count("SE_Open"), 1);
  EXPECT_FLOAT_EQ(probe().playsOf("SE_Open")[0].volume, 0.8f);

  press("PushConfirmAdYesOrNoButton0");
  EXPECT_FALSE(showing("confirmAdShowPanel"));
  ASSERT_TRUE(showing("adRewardedA")) << "the advert covers the game";
  EXPECT_EQ(textOf("adCountDownText"), "10");
  // Just past the ten-second countdown, so the advert has run out but is still open.
  run(10.2f);
  EXPECT_EQ(textOf("adCountDownText"), "");
  EXPECT_EQ(textOf("bulletCountText"), "0 / 15") << "no reward before the advert is closed";
  press("adCloseButton");
  run(0.1f);

  EXPECT_TRUE(rewards().getRewardPanel->activeInHierarchy());
  EXPECT_EQ(rewards().getRewardText->text, "Bullets refilled!");
  EXPECT_EQ(textOf("bulletCountText"), "7 / 15");
  // The two defaults differ on purpose: if the key were missing in both places, 0 against -1 would
  // still fail.
  EXPECT_EQ(saveFile.savedInt("FullRecoveryTime", 0), prefs->getInt("FullRecoveryTime", -1)) << "the refill is saved";
  EXPECT_EQ(log.count("リワードを付与します rewardNumberは0です"), 1);
  press("PushOKButton");
  EXPECT_FALSE(rewards().getRewardPanel->activeInHierarchy());
  EXPECT_EQ(probe().count("SE_Close"), 1);
}

TEST_F(RewardsTest, NoClosesTheOfferWithItsSoundAndOtherAnswersLeaveItOpen) {
  prefs->setInt("FullRecoveryTime", kNow + 10 * 60);
  bootWithAdvert();
  press("showAdButton");
  // Called directly with an answer that is neither yes (0) nor no (1), which must neither close
  // the panel nor play its sound.
  rewards().PushConfirmAdYesOrNoButton(2);
  EXPECT_TRUE(showing("confirmAdShowPanel"));
  EXPECT_EQ(probe().count("SE_Close"), 0);
  press("PushConfirmAdYesOrNoButton1");
  run(1.0f);
  EXPECT_FALSE(showing("confirmAdShowPanel"));
  EXPECT_FALSE(showing("adRewardedA"));
  EXPECT_EQ(probe().count("SE_Close"), 1);
  EXPECT_EQ(textOf("bulletCountText"), "0 / 10");
  EXPECT_EQ(log.countContaining("リワードを付与します"), 0);
}

TEST_F(RewardsTest, TestModeGrantsOnYesWithoutAnAdvert) {
  setting("[ads]\ntest_mode = true\n");
  prefs->setInt("FullRecoveryTime", kNow + 10 * 60);
  build();
  run(1.0f);
  press("showAdButton");
  rewards().PushConfirmAdYesOrNoButton(0);
  EXPECT_TRUE(rewards().getRewardPanel->activeInHierarchy());
  // No level is stored here, so the capacity is 10 and half of it is 5.
  EXPECT_EQ(textOf("bulletCountText"), "5 / 10");
  // The search covers inactive objects too, so this proves the advert was never created, not
  // merely hidden.
  EXPECT_EQ(scene->findIncludingInactive("adRewardedA"), nullptr);
  EXPECT_EQ(log.count("Rewarded ad is not ready yet."), 0);
}

TEST_F(RewardsTest, TheBoostStoresItsEndCountsDownAndSurvivesARestart) {
  // In test mode the yes grants the boost directly, so no advert has to be played through first.
  setting("[ads]\ntest_mode = true\n");
  build();
  ASSERT_TRUE(runUntil(3.0f, [&] { return rewards().adBoostButton->interactable(); }));
  EXPECT_EQ(boostLabel(), "Boost EXP & Pt");
  press("adBoostButton");
  EXPECT_EQ(textOf("confirmAdShowText"), "Watch a short ad to double the EXP and points you earn for 10 minutes?");
  press("PushConfirmAdYesOrNoButton0");
  EXPECT_EQ(rewards().getRewardText->text, "Boost on! EXP and points are doubled for 10 minutes.");
  const int32_t started = now();
  EXPECT_EQ(prefs->getInt(RewardAdManager::BOOST_END_TIME_KEY, 0), started + 600);
  EXPECT_FALSE(prefs->hasPending()) << "the boost is saved at once, not with the next save";
  EXPECT_EQ(saveFile.savedInt(RewardAdManager::BOOST_END_TIME_KEY, 0), started + 600);
  EXPECT_TRUE(RewardAdManager::isBoosting);
  EXPECT_FALSE(rewards().adBoostButton->interactable());
  EXPECT_EQ(boostLabel(), "Boosting!\n10:00") << "the first frame of the boost";
  run(1.0f);
  EXPECT_EQ(boostLabel(), "Boosting!\n9:59");
  // Lit, not dimmed: the face at full opacity and the label readable on it (WCAG 4.5:1).
  {
    const Button& b = *rewards().adBoostButton;
    const Image& face = *b.gameObject().getComponent<Image>();
    // The colour on screen is the image's own colour times the button's tint. The button cannot be
    // pressed during the boost, so a dimming tint would show up here as alpha below 1.
    const Color shown = face.color * face.tint();
    EXPECT_FLOAT_EQ(shown.a, 1.0f);
    EXPECT_GE(contrast(Vec3(shown), Vec3(rewards().adBoostButtonText->color)), 4.5f);
  }

  // Closed now, opened again 200 s after the boost began.
  scene.reset();
  // The second and the two frames already run count towards the 200 s, so they are taken off. 600
  // - 200 leaves 400 s, shown as 6:40.
  clock->advance(200.0 - 1.0 - 2 * kDt);
  build();
  ASSERT_TRUE(runUntil(3.0f, [&] { return RewardAdManager::isBoosting; }));
  frame();
  EXPECT_EQ(boostLabel(), "Boosting!\n6:40");
  EXPECT_FALSE(rewards().adBoostButton->interactable());
}

TEST_F(RewardsTest, ABoostRunningOutPlaysTheEndSoundOnceAndGoesBackToIdle) {
  prefs->setInt(RewardAdManager::BOOST_END_TIME_KEY, kNow + 3);
  build();
  // The boost has to be seen running first: the flag is still false after the build, so the next
  // wait alone would pass at once.
  ASSERT_TRUE(runUntil(2.0f, [&] { return RewardAdManager::isBoosting; }));
  ASSERT_TRUE(runUntil(5.0f, [&] { return !RewardAdManager::isBoosting; }));
  // Extra time after the end, in which a repeated end sound would be counted.
  run(2.0f);
  EXPECT_EQ(probe().count("SE_EndBoost"), 1);
  EXPECT_EQ(boostLabel(), "Boost EXP & Pt");
  EXPECT_TRUE(rewards().adBoostButton->interactable());
}

TEST_F(RewardsTest, AStoredEndTooFarAheadIsDroppedOnTheBoostsFirstFrame) {
  // A full boost is 600 s, so no boost started now could end 700 s ahead.
  prefs->setInt(RewardAdManager::BOOST_END_TIME_KEY, kNow + 700);
  build();
  // Waits for the remaining time and not for isBoosting, because the next frame already drops the
  // boost.
  ASSERT_TRUE(runUntil(2.0f, [&] { return rewards().boostingRemainingTime > 0.0f; }));
  frame();
  EXPECT_FALSE(RewardAdManager::isBoosting);
  EXPECT_FALSE(prefs->hasKey(RewardAdManager::BOOST_END_TIME_KEY));
  run(1.0f);
  EXPECT_EQ(boostLabel(), "Boost EXP & Pt");
  EXPECT_TRUE(rewards().adBoostButton->interactable());
  // A dropped save is not a boost that ran out, so the end sound stays silent.
  EXPECT_EQ(probe().count("SE_EndBoost"), 0);
}

TEST(BoostLabel, ShowsWholeMinutesAndTwoDigitSecondsOfWhatIsLeft) {
  // Fractions are cut off, not rounded: 599.5 becomes 599 s, 9:59. The label does not cap long
  // times, so 700 s reads 11:40.
  const std::pair<float, const char*> cases[] = {
      {600.0f, "Boosting!\n10:00"}, {599.5f, "Boosting!\n9:59"}, {60.0f, "Boosting!\n1:00"},
      {59.99f, "Boosting!\n0:59"},  {0.5f, "Boosting!\n0:00"},   {700.0f, "Boosting!\n11:40"},
  };
  for (const auto& [left, shown] : cases) EXPECT_EQ(RewardAdManager::boostLabel("Boosting!", left), shown) << left;
}

TEST_F(RewardsTest, WhileTheClockIsUnknownTheBoostWaitsAndSaysSo) {
  clock->setTime(0.0);  // reads as "not synchronised" for as long as it is not moved on
  build();
  // Stepped by hand: the loop polls and draws frames without moving the clock, which must stay at
  // 0.
  for (int i = 0; i < 150; ++i) {
    realtime.poll();
    scene->frame(kDt);
  }
  EXPECT_EQ(boostLabel(), "Loading...");
  EXPECT_FALSE(rewards().adBoostButton->interactable());
  EXPECT_LT(rewards().adBoostButton->gameObject().getComponent<Image>()->tint().a, 1.0f)
      << "while it waits it looks like what it is: a control that cannot be pressed yet";
  EXPECT_GE(log.count("ブースト終了時刻を取得中です"), 2);
}

// The boost keeps its end on the same wrap-round seconds as the bullets: started just before
// 2088's wrap, it ends ten minutes later, also for a restart after the wrap.
TEST_F(RewardsTest, ABoostStartedJustBeforeThe2088WrapRunsItsTenMinutesAcrossIt) {
  // About 99 s before the largest int32_t, so a boost of 600 s must end beyond it.
  clock->setTime(2147483647.0 - 99.5);
  setting("[ads]\ntest_mode = true\n");
  build();
  ASSERT_TRUE(runUntil(3.0f, [&] { return rewards().adBoostButton->interactable(); }));
  press("adBoostButton");
  press("PushConfirmAdYesOrNoButton0");
  const int32_t started = now();
  const int32_t end = prefs->getInt(RewardAdManager::BOOST_END_TIME_KEY, 0);
  EXPECT_LT(end, 0) << "the end lies past the wrap";
  // Adding 2^32 in 64 bits undoes the wrap. A start at 2147483550 stores -2147483146, and the
  // difference is 600 again.
  EXPECT_EQ(int64_t(end) + 4294967296 - started, 600);

  scene.reset();
  clock->advance(200.0);
  build();
  ASSERT_TRUE(runUntil(3.0f, [&] { return RewardAdManager::isBoosting; }));
  EXPECT_LT(now(), 0) << "the clock went on past the wrap";
  // 600 - 200 = 400 s, with room for the up to 3 s spent waiting after the restart.
  EXPECT_NEAR(rewards().boostingRemainingTime, 400.0f, 4.0f);
}

}  // namespace
}  // namespace shelf::test
