/*
 * Checks how the bullet count, its countdown, the error message and the pause notifications follow
 * from one stored number, the second at which all bullets are back. A test usually prepares the
 * preferences and the manual clock, calls boot() so that the connection triggers the first
 * computation, then shoots, refills, pauses or steps frames and reads the labels, log and save
 * file. Preferences must be set before boot(), because that computation reads them. The current
 * server time and stamina are static members, so they outlive a single booth. The last tests cover
 * the seconds counter wrapping past 32 bits.
 */
#include <gtest/gtest.h>

#include "StaminaBooth.h"
#include "game/stamina/ServerSeconds.h"
#include "engine/routine/RoutineScheduler.h"

namespace shelf {
namespace {

using test::StaminaBooth;
constexpr int32_t kNow = StaminaBooth::kNow;

TEST(StaminaManagerTest, StartsLoadingThenShowsTheCountOnceConnected) {
  StaminaBooth b;
  b.clock->setConnectOnStart(false);
  // The button and the timer text start with values opposite to the expected ones, so the checks
  // below prove that startup resets them.
  b.bulletButton->setInteractable(true);
  b.countDownTimerText->text = "99";
  b.boot();

  EXPECT_EQ(b.shown(), "Loading...");
  EXPECT_FALSE(b.bulletButton->interactable());
  EXPECT_FALSE(b.errorMessage->activeSelf());
  EXPECT_FALSE(b.countingDown());
  EXPECT_EQ(b.countDownTimerText->text, "");
  EXPECT_EQ(b.log.count("LocalPushNotification has been deleted"), 1);
  EXPECT_TRUE(b.log.has("マスターサーバーへ接続します"));
  EXPECT_TRUE(b.clock->started());
  EXPECT_FALSE(b.log.has("現在のスタミナを計算します"));

  b.clock->simulateConnect();
  b.frame();
  const std::vector<std::string> expected = {
      "マスターサーバーへ接続しました", "現在のスタミナ（残り弾薬数）を計算します", "現在のスタミナを計算します",
      fmt::format("現在のサーバー時刻は{}です", kNow), "スタミナは最大値まで回復しています"};
  // The five messages must follow one another without a gap, so they are compared by position from
  // the first one.
  const int first = b.log.indexOf(expected[0]);
  ASSERT_GE(first, 0);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(b.log.texts()[first + i], expected[i]);
  EXPECT_EQ(b.shown(), "10 / 10");
  EXPECT_TRUE(b.bulletButton->interactable()) << "the controller enabled the gun";
  EXPECT_FALSE(b.showAdButton->activeSelf());
  EXPECT_EQ(StaminaManager::currentServerTime, kNow);
  EXPECT_FALSE(b.prefs->hasKey(StaminaManager::FULL_RECOVERY_TIME_KEY)) << "reading never writes the time";
}

TEST(StaminaManagerTest, CountAndCountdownFollowTheStoredFullRecoveryTime) {
  struct Case {
    int level;
    int ahead;  // stored full-recovery time minus now; 0 = nothing stored
    const char* shown;
    const char* countdown;  // "" = no countdown
  };
  // A started minute counts as a missing bullet, and the countdown is what remains of that minute.
  // With 61 s left, two bullets are missing (10 - 2 = 8) and the next is due in 61 - 60 = 1 s;
  // with exactly 120 s it is also two, but the countdown is a whole 60. A time already past, as
  // with -30, means full. Level 3 holds 15, so 61 s gives 13.
  const Case cases[] = {
      {1, 0, "10 / 10", ""},    {1, 60, "9 / 10", "60"},  {1, 61, "8 / 10", "1"},  {1, 1, "9 / 10", "1"},
      {1, 120, "8 / 10", "60"}, {1, 600, "0 / 10", "60"}, {1, -30, "10 / 10", ""}, {3, 61, "13 / 15", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("level {}, full - now = {}", c.level, c.ahead));
    StaminaBooth b;
    b.prefs->setInt("PlayerLevel", c.level);
    // Zero leaves the key absent, which tests a player who has never fired, not a stored time
    // equal to now.
    if (c.ahead != 0) b.storeFullIn(c.ahead);
    b.boot();
    EXPECT_EQ(b.shown(), c.shown);
    EXPECT_EQ(b.countingDown(), *c.countdown != '\0');
    EXPECT_EQ(b.countDownTimerText->text, c.countdown);
    EXPECT_EQ(b.stamina->isStartCountDown, *c.countdown != '\0');
    if (*c.countdown) {
      EXPECT_TRUE(b.log.has(fmt::format("{}秒のカウントダウンを開始します", c.countdown)));
    }
    EXPECT_FALSE(b.errorMessage->activeSelf());
    // Only the 600 s case ends with no bullets, so it is the one where the gun is disabled and the
    // ad button takes its place.
    const bool gun = StaminaManager::amountOfCurrentStamina >= 1;  // the normal gun costs 1
    EXPECT_EQ(b.bulletButton->interactable(), gun);
    EXPECT_EQ(b.showAdButton->activeSelf(), !gun);
  }
}

TEST(StaminaManagerTest, ShootingMovesTheFullRecoveryTimeAndSavesIt) {
  StaminaBooth b;
  b.boot();
  ASSERT_EQ(b.shown(), "10 / 10");

  // From full, the new time counts from now: 3 bullets at 60 s each give now + 180.
  b.stamina->DecreaseStamina(3);  // a cost-3 weapon while full
  EXPECT_EQ(b.storedFull(), kNow + 180);
  EXPECT_FALSE(b.prefs->hasPending()) << "a shot is saved at once";
  EXPECT_EQ(b.saveFile.unsaved(*b.prefs), "");
  EXPECT_TRUE(b.log.has(fmt::format("スタミナは全快していました。次に全快する時刻は{}です", kNow + 180)));
  EXPECT_EQ(b.shown(), "7 / 10");
  EXPECT_EQ(StaminaManager::amountOfCurrentStamina, 7);
  EXPECT_TRUE(b.countingDown());
  EXPECT_FLOAT_EQ(b.stamina->countDownTime, 60.0f);
  b.frame();
  EXPECT_EQ(b.countDownTimerText->text, "60");

  // The second shot adds its 60 s to the stored time, 180 + 60 = 240. Counting from now again
  // would give 60 and hand back the three bullets already spent.
  b.stamina->DecreaseStamina(1);  // bullets already missing: later than the stored time
  EXPECT_EQ(b.storedFull(), kNow + 240);
  EXPECT_TRUE(b.log.has(fmt::format("スタミナがさらに消費されました。次に全快する時刻は{}です", kNow + 240)));
  EXPECT_EQ(b.shown(), "6 / 10");
}

TEST(StaminaManagerTest, RefillsShowAtMostTheMaximumAndKeepARunningCountdown) {
  struct Case {
    int ahead;
    int refill;
    const char* shown;
    bool countingDown;
  };
  // A refill moves the stored time back by 60 s a bullet, even into the past: 120 s with 5 bullets
  // leaves now - 180, which still shows 10, not 13. With 180 s and 1 bullet, 120 s remain and the
  // count is 8.
  for (const Case& c : {Case{120, 2, "10 / 10", false}, Case{120, 5, "10 / 10", false}, Case{180, 1, "8 / 10", true}}) {
    SCOPED_TRACE(fmt::format("{} s to full, refill {}", c.ahead, c.refill));
    StaminaBooth b;
    b.storeFullIn(c.ahead);
    b.boot();
    b.run(0.5);
    // Taken after half a second, when a running countdown has left 60, so a refill that restarted
    // it would show up in the comparison below.
    const float left = b.stamina->countDownTime;

    b.stamina->IncreaseStamina(c.refill);
    EXPECT_EQ(b.storedFull(), kNow + c.ahead - 60 * c.refill);
    EXPECT_FALSE(b.prefs->hasPending());
    EXPECT_EQ(b.saveFile.unsaved(*b.prefs), "");
    EXPECT_EQ(b.shown(), c.shown);
    EXPECT_EQ(b.countingDown(), c.countingDown);
    EXPECT_LE(StaminaManager::amountOfCurrentStamina, 10);
    EXPECT_TRUE(
        b.log.has(fmt::format("スタミナが増えました。現在のスタミナは{}です", StaminaManager::amountOfCurrentStamina)));
    if (c.countingDown) {
      EXPECT_EQ(b.stamina->countDownTime, left) << "below the maximum the countdown runs on";
    }
    b.frame();
    EXPECT_EQ(b.shown(), c.shown);
  }
}

TEST(StaminaManagerTest, ACountdownShowsZeroAtRunOutThenTheNextOne) {
  StaminaBooth b;
  b.storeFullIn(61);
  b.boot();
  ASSERT_EQ(b.shown(), "8 / 10");
  ASSERT_EQ(b.countDownTimerText->text, "1");

  // The last half second already reads "0"; the run-out is the frame that recomputes.
  const char* computing = "現在のスタミナを計算します";
  const int computed = b.log.count(computing);
  int frames = 0;
  // A new computation in the log marks the run-out, because the label already reads 0 before it.
  // The cap of 120 frames, twice the expected second, keeps a countdown that does not end from
  // hanging the test.
  while (b.log.count(computing) == computed && frames < 120) {
    b.frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 1);
  // The run-out frame starts the next countdown but leaves the old text; the label turns to 60 on
  // the following frame.
  EXPECT_EQ(b.countDownTimerText->text, "0");
  EXPECT_EQ(b.shown(), "9 / 10") << "the run-out recomputes at once";
  EXPECT_TRUE(b.countingDown());
  b.frame();
  EXPECT_EQ(b.countDownTimerText->text, "60");

  b.run(60.0);  // the last bullet comes back: full, countdown gone
  EXPECT_EQ(b.shown(), "10 / 10");
  EXPECT_FALSE(b.countingDown());
  EXPECT_FALSE(b.stamina->isStartCountDown);
  EXPECT_EQ(b.countDownTimerText->text, "");
}

TEST(StaminaManagerTest, AFullRecoveryTimeTooFarAheadIsResetAndFullAfterASecond) {
  StaminaBooth b;
  // 601 s rounds up to 11 missing bullets, and 10 - 11 gives the -1 expected in the log.
  b.storeFullIn(601);  // 10 bullets at 60 s: one interval more than the capacity
  // Saving first empties the pending writes, so what is pending after boot can only come from the
  // reset.
  b.prefs->save();
  b.boot();
  EXPECT_TRUE(b.log.has("現在のスタミナは-1です"));
  EXPECT_TRUE(b.log.has("スタミナがマイナスの値になりました.再取得します"));
  EXPECT_EQ(b.storedFull(), kNow);
  EXPECT_TRUE(b.prefs->hasPending()) << "the reset waits for the next save";
  EXPECT_EQ(b.shown(), "Loading...");

  b.run(1.0);
  EXPECT_EQ(b.shown(), "10 / 10");
  EXPECT_EQ(StaminaManager::amountOfCurrentStamina, 10);
  EXPECT_FALSE(b.countingDown());
  EXPECT_EQ(b.log.count("スタミナがマイナスの値になりました.再取得します"), 1);
}

TEST(StaminaManagerTest, PausingAsksForNotificationsAndResumingClearsThem) {
  struct Case {
    int ahead;                                   // 0 = full
    int setting;                                 // NotificationSetting
    std::vector<std::pair<int, int>> scheduled;  // number, seconds after the pause
  };
  const Case cases[] = {
      {150, 1, {{0, 150}, {1, 82800}}},
      {0, 1, {{1, 82800}}},
      {150, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} s to full, setting {}", c.ahead, c.setting));
    StaminaBooth b;
    b.prefs->setInt("NotificationSetting", c.setting);
    if (c.ahead) b.storeFullIn(c.ahead);
    b.boot();
    // The delay comes from the last computation, not a fresh read; the fire time is the device
    // clock at the pause plus that delay.
    b.clock->advance(10.0);
    // Both clocks move by 10 s without a frame, so the scene computes nothing new. The full notice
    // is therefore still due 150 s after the pause, not 140.
    DeviceTime::advance(10.0);
    const double pausedAt = DeviceTime::now();
    b.scene.appPause(true);

    EXPECT_TRUE(b.log.has("App is paused"));
    EXPECT_TRUE(
        b.log.has(c.ahead ? "timeToFullRecovery > currentServerTime" : "not timeToFullRecovery > currentServerTime"));
    std::vector<std::pair<int, int>> got;
    for (const auto& s : b.device.scheduled())
      got.emplace_back(s.notification.number, int(std::lround(s.notification.fireTime - pausedAt)));
    EXPECT_EQ(got, c.scheduled);
    if (got.size() == 2) {
      EXPECT_EQ(b.device.scheduled()[0].notification.title, "Bullets full!");
      EXPECT_EQ(b.device.scheduled()[1].notification.title, "The festival is still on!");
    }

    b.clock->advance(100.0);  // away for a while
    // Clears the startup messages, so the order checked below belongs to the resume: reopened,
    // then computed, then notifications deleted.
    b.log.clear();
    b.scene.appPause(false);
    EXPECT_TRUE(b.device.scheduled().empty());
    const int reopened = b.log.indexOf("App is reopened");
    ASSERT_GE(reopened, 0);
    EXPECT_LT(reopened, b.log.indexOf("現在のスタミナを計算します"));
    EXPECT_LT(b.log.indexOf("現在のスタミナを計算します"), b.log.indexOf("LocalPushNotification has been deleted"));
    EXPECT_EQ(StaminaManager::currentServerTime, kNow + 110);
    EXPECT_EQ(b.shown(), c.ahead ? "9 / 10" : "10 / 10");  // 150 - 110 = 40 s: one bullet missing
  }
}

TEST(StaminaManagerTest, WithoutAServerTimeItRetriesEachSecondAndRecovers) {
  StaminaBooth b;
  b.clock->setTime(0.0);  // connected, but the clock is not synchronised
  // Switched on beforehand to show that a failed read hides the countdown.
  b.countDownText->setActive(true);
  b.boot();
  const char* retry = "サーバー時刻の取得に失敗しました. 再取得します";
  EXPECT_EQ(b.log.count(retry), 1);
  EXPECT_TRUE(b.errorMessage->activeSelf());
  EXPECT_FALSE(b.countingDown());
  EXPECT_EQ(b.shown(), "Loading...");
  EXPECT_FALSE(b.bulletButton->interactable());

  b.clock->setTime(0.0);
  // Each frame advances the clock by 1/60 s, so it is put back to 0 every time; left alone it
  // would reach a whole second and count as a valid time. The 3.5 s hold three more retries, which
  // with the one from boot makes 4.
  for (int i = 0; i < 210; ++i) {  // 3.5 s with the clock held at 0
    b.frame();
    b.clock->setTime(0.0);
  }
  EXPECT_EQ(b.log.count(retry), 4);
  EXPECT_EQ(b.shown(), "Loading...");

  b.clock->setTime(StaminaBooth::kStartTime);
  b.run(1.0);
  EXPECT_EQ(b.log.count(retry), 4);
  EXPECT_FALSE(b.errorMessage->activeSelf());
  EXPECT_EQ(b.shown(), "10 / 10");
  EXPECT_TRUE(b.bulletButton->interactable());
  b.run(3.0);
  // One computation at boot, three failed retries and the one that succeeded make 5.
  EXPECT_EQ(b.log.count("現在のスタミナを計算します"), 5) << "no retries once the time is read";
}

TEST(StaminaManagerTest, ADisconnectionShowsTheErrorKeepsTheCountAndStartsNoRetry) {
  StaminaBooth b;
  // 150 s is two and a half minutes, so three bullets are missing and 7 show. After the roughly 3
  // s offline the same three are still missing.
  b.storeFullIn(150);
  b.boot();
  ASSERT_EQ(b.shown(), "7 / 10");
  ASSERT_TRUE(b.countingDown());

  b.clock->simulateDisconnect("gone");
  b.frame();
  EXPECT_TRUE(b.log.has("サーバーへの接続に失敗しました"));
  EXPECT_TRUE(b.errorMessage->activeSelf());
  EXPECT_FALSE(b.countingDown());
  EXPECT_EQ(b.shown(), "7 / 10");
  EXPECT_EQ(StaminaManager::amountOfCurrentStamina, 7);
  const int computed = b.log.count("現在のスタミナを計算します");
  // Long enough for about three of the one-second retries that follow a failed time read; after a
  // disconnection none may run.
  b.run(3.0);
  EXPECT_EQ(b.log.count("現在のスタミナを計算します"), computed);

  b.clock->simulateConnect();  // the service comes back by itself
  b.frame();
  EXPECT_FALSE(b.errorMessage->activeSelf());
  EXPECT_TRUE(b.countingDown());
  EXPECT_EQ(b.shown(), "7 / 10");
}

TEST(StaminaManagerTest, WithoutARealtimeClientTheErrorShows) {
  StaminaBooth b;
  RealtimeClient::setCurrent(nullptr);
  b.boot();
  EXPECT_TRUE(b.log.has("サーバーへの接続に失敗しました"));
  EXPECT_TRUE(b.errorMessage->activeSelf());
  EXPECT_EQ(b.shown(), "Loading...");
}

TEST(StaminaManagerTest, CountdownTextRoundsLikeTheFloatFormatOfThePhone) {
  struct Case {
    float seconds;
    const char* text;
  };
  // The expected texts fit rounding to seven significant digits first and then to a whole number
  // with halves going up. So 2.4999998 becomes 2.5 and shows 3, while 2.499999 keeps its digits
  // and shows 2; 2.5 gives 3, not the even 2.
  for (const Case& c :
       {Case{60.0f, "60"}, Case{0.5f, "1"}, Case{1.5f, "2"}, Case{2.5f, "3"}, Case{59.5f, "60"}, Case{0.4f, "0"},
        Case{0.0166f, "0"}, Case{1.49f, "1"}, Case{0.49999997f, "1"}, Case{2.4999998f, "3"}, Case{2.499999f, "2"}}) {
    EXPECT_EQ(StaminaManager::formatCountDown(c.seconds), c.text) << fmt::format("{:.9g}", c.seconds);
  }
}

TEST(StaminaManagerTest, GetServerTimeWaitsForTheClockAndLogsOnce) {
  LogCapture log;
  auto clock = std::make_shared<ManualClock>();
  RealtimeClient realtime;
  realtime.useSource(clock);
  realtime.connectUsingSettings();
  RealtimeClient::setCurrent(&realtime);
  Scene scene;
  Component& caller = scene.createObject("RewardAdManager").addComponent<Component>();
  scene.start();
  caller.startRoutine(StaminaManager::GetServerTime());
  // Nothing advances this clock, so 2.5 s of frames pass with the time at 0 and the routine has to
  // keep waiting.
  for (int i = 0; i < 150; ++i) scene.frame(1.0f / 60.0f);
  EXPECT_EQ(StaminaManager::currentServerTime, 0);

  clock->setTime(123456.9);
  // One second of frames is enough for the waiting routine to look again; the fraction of 123456.9
  // is cut off, not rounded.
  for (int i = 0; i < 60; ++i) scene.frame(1.0f / 60.0f);
  EXPECT_EQ(StaminaManager::currentServerTime, 123456);
  EXPECT_EQ(log.count("他クラスからサーバー時刻取得処理を実行します"), 1);
  EXPECT_EQ(scene.routines().liveCount(), 0u);
  RealtimeClient::setCurrent(nullptr);
}

// The stored seconds since 2020 fill their 32 bits at 2^31 s (2088-01-19T03:14:08Z) and go on
// from -2^31; the clock never sticks and never reads 0 (which means "no clock").
TEST(ServerSecondsTest, TheServiceClockWrapsRoundAtTheEndOfThe32Bits) {
  // Fractions are dropped, and NaN counts as no clock. Past 2^31 the value continues from the
  // negative end: 100 s later it is -2147483648 + 100 = -2147483548. At 2^32 it would come round
  // to 0, so that second reads 1, as does the next.
  const std::pair<double, int32_t> reads[] = {
      {0.0, 0},
      {0.7, 0},
      {std::nan(""), 0},
      {1.0, 1},
      {2147483647.9, 2147483647},
      {2147483648.0, -2147483647 - 1},
      {2147483648.0 + 100.0, -2147483548},
      {4294967296.0, 1},
      {4294967297.5, 1},
  };
  for (const auto& [service, stored] : reads) EXPECT_EQ(serverSeconds::fromServiceTime(service), stored) << service;
  // 48 s lead up to the wrap and 52 s follow it, 100 in all. The order must come from this wrapped
  // distance, since a plain comparison would put the negative, later value first.
  EXPECT_EQ(serverSeconds::between(2147483600, -2147483596), 100);
  EXPECT_TRUE(serverSeconds::before(2147483600, -2147483596));
  EXPECT_FALSE(serverSeconds::before(-2147483596, 2147483600));
}

// A shot half a minute before the wrap costs its bullets like any other, and they come back
// one a minute across it.
TEST(StaminaManagerTest, BulletsAreSpentAndComeBackAcrossThe2088Wrap) {
  test::StaminaBooth b;
  // The clock reads 2147483617.5, about 30 s short of the wrap, so the recovery time lands beyond
  // it while the shot itself falls before it.
  b.clock->setTime(2147483647.0 - 29.5);
  b.boot();
  ASSERT_EQ(b.shown(), "10 / 10");
  b.stamina->DecreaseStamina(3);
  EXPECT_EQ(b.storedFull(), -2147483499) << "2147483617 + 180 s, past the wrap";
  EXPECT_EQ(b.shown(), "7 / 10");
  EXPECT_TRUE(b.countingDown());
  // 61 s later the clock is negative and 119 of the 180 s remain, which is two missing bullets.
  // The next 120 s pass the recovery time.
  b.run(61.0);
  EXPECT_LT(StaminaManager::currentServerTime, 0) << "the clock went on past the wrap";
  EXPECT_EQ(b.shown(), "8 / 10");
  b.run(120.0);
  EXPECT_EQ(b.shown(), "10 / 10");
  EXPECT_FALSE(b.countingDown());
  b.stamina->DecreaseStamina(1);
  EXPECT_EQ(b.shown(), "9 / 10") << "a shot after the wrap costs its bullet too";
}

}  // namespace
}  // namespace shelf
