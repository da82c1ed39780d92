/*
 * Turns one stored time, the second at which the bullets are full again, into a count, a countdown
 * and a connection message. Once the realtime client reports a connection, GetCurrentStamina reads
 * the clock and the stored time, computes the count and either starts the countdown or shows the
 * bullets as full. The update method runs that countdown and asks for a new computation when it
 * reaches zero. Spending and refilling only shift the stored time by whole intervals. The last
 * clock reading, the count and the capacity are static, so they are shared class-wide.
 */
#include "game/stamina/StaminaManager.h"

#include "game/stamina/ServerSeconds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/net/RealtimeClient.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/platform/ProgressLog.h"
#include "game/data/Entity_PlayerStatus.h"
#include "game/data/MasterData.h"
#include "game/data/PlayerRecord.h"
#include "game/services/LocalPushNotificationController.h"
#include "game/services/LocalPushNotificationManager.h"
#include "game/stamina/BulletButtonGate.h"

namespace shelf {

SHELF_LOOKS_UP("SystemStringTable", "Loading");

void StaminaManager::resetClassState() {
  currentServerTime = 0;
  amountOfCurrentStamina = 0;
  amountOfMaxStamina = 0;
}

// The key is a bare pointer, so its length is found again from the terminating zero; this fails
// the build if that gives a different text from the record's.
static_assert(std::string_view(StaminaManager::FULL_RECOVERY_TIME_KEY) == PlayerRecord::kFullRecoveryTime,
              "the counter's copy of the key text must match the player record");

namespace {

// The one-day reminder comes 23 hours after the app went to the background.
constexpr int kOneDayLaterSeconds = 82800;

// Stored times are used without range checks, on the wrap-round rule of ServerSeconds.h.
using serverSeconds::after;
using serverSeconds::before;
using serverSeconds::between;
using serverSeconds::wrap;

int32_t readServerTime() { return serverSeconds::now(); }

void show(GameObject* obj, bool on) {
  if (obj) obj->setActive(on);
}

void setText(Label* label, std::string text) {
  if (label) label->text = std::move(text);
}

}  // namespace

std::string StaminaManager::formatCountDown(float seconds) {
  // First the float's seven significant digits, then the units rounded half away from zero.
  const std::string digits = fmt::format("{:.6e}", static_cast<double>(seconds));
  const double whole = std::round(std::strtod(digits.c_str(), nullptr));
  // Catches negative zero too: -0.2 rounds to -0.0, which would otherwise print as "-0".
  if (whole == 0.0) return "0";
  return fmt::format("{:.0f}", whole);
}

void StaminaManager::onStart() {
  LocalPushNotificationController::AllClear();
  if (bulletButton) bulletButton->setInteractable(false);
  show(errorMessage, false);
  const std::string table = masterData ? masterData->LOCALIZATION_SYSTEM_STRING_TABLENAME : "SystemStringTable";
  setText(bulletCountText, Localization::current().get(table, "Loading"));
  show(countDownText, false);
  setText(countDownTimerText, "");

  debugLog("マスターサーバーへ接続します");
  RealtimeClient* client = RealtimeClient::current();
  if (!client) {
    logError("bullet counter: no realtime service client in this run");
    OnDisconnectedFromServer("no realtime service client");
    return;
  }
  // Both handlers are set before connecting, so an outcome reported during the attempt already
  // finds them. They capture this component, so onDestroy has to clear them.
  client->setConnectedHandler([this] { OnConnectedToMaster(); });
  client->setDisconnectedHandler([this](std::string cause) { OnDisconnectedFromServer(std::move(cause)); });
  // Unusable settings never produce a notification; treat them as the failed connection they are.
  if (!client->connectUsingSettings()) OnDisconnectedFromServer("unusable connection settings");
}

void StaminaManager::onDestroy() {
  // The client outlives the scene; it must not call into a freed component.
  if (RealtimeClient* client = RealtimeClient::current()) {
    client->setConnectedHandler({});
    client->setDisconnectedHandler({});
  }
}

void StaminaManager::OnConnectedToMaster() {
  debugLog("マスターサーバーへ接続しました");
  debugLog("現在のスタミナ（残り弾薬数）を計算します");
  startRoutine(GetCurrentStamina());
}

void StaminaManager::OnDisconnectedFromServer(std::string cause) {
  logDebug("realtime service disconnected: {}", cause);
  debugLog("サーバーへの接続に失敗しました");
  hideCountDown();
  show(errorMessage, true);
}

// Levels count from 1 and rows from 0, so a save without a level uses level 1 and reads row 0.
// Without the table the capacity is 0.
int32_t StaminaManager::maxBulletCountForStoredLevel() const {
  if (!entity_PlayerStatus) {
    logError("bullet counter: no entity_PlayerStatus table");
    return 0;
  }
  const int stored = PrefsStore::current().getInt(PLAYER_LEVEL_KEY, 1);
  const int level = PlayerRecord::checkedPlayerLevel(PLAYER_LEVEL_KEY, stored, *entity_PlayerStatus);
  return row(*entity_PlayerStatus, level - 1).MaxBulletCount;
}

// Clears only the display. isStartCountDown keeps its value, so a countdown already running goes
// on in update and still brings a new computation at zero.
void StaminaManager::hideCountDown() {
  show(countDownText, false);
  setText(countDownTimerText, "");
}

void StaminaManager::showCountText() {
  setText(bulletCountText, fmt::format("{} / {}", amountOfCurrentStamina, amountOfMaxStamina));
  // Every change the counter shows, once.
  if (amountOfCurrentStamina != m_loggedCount || amountOfMaxStamina != m_loggedMax) {
    m_loggedCount = amountOfCurrentStamina;
    m_loggedMax = amountOfMaxStamina;
    progressLog::record("bullets", {{"count", amountOfCurrentStamina}, {"max", amountOfMaxStamina}});
  }
}

// Each failed clock read ends this run and starts a new one a second later, so the retries go on
// until the clock gives a time.
Routine StaminaManager::GetCurrentStamina() {
  debugLog("現在のスタミナを計算します");
  amountOfMaxStamina = maxBulletCountForStoredLevel();
  currentServerTime = readServerTime();
  if (currentServerTime == 0) {
    debugLog("サーバー時刻の取得に失敗しました. 再取得します");
    hideCountDown();
    show(errorMessage, true);
    co_await seconds(1.0);
    startRoutine(GetCurrentStamina());
    co_return;
  }
  logInfo("現在のサーバー時刻は{}です", currentServerTime);
  // A clock carried on since a drop still reads a time; the message stays until a time
  // server answers again.
  if (synchronised()) show(errorMessage, false);

  PrefsStore& prefs = PrefsStore::current();
  // With nothing stored the default is the present second, which is not ahead of the clock, so a
  // new save counts as full.
  timeToFullRecovery = prefs.getInt(FULL_RECOVERY_TIME_KEY, currentServerTime);
  // With a capacity of 30 and 150 s to go, (150 - 1) / 60 is 2, so the count is 30 - 2 - 1 = 27.
  // At exactly 120 s it is 28: subtracting 1 first keeps a whole interval from counting as an
  // extra missing bullet.
  if (before(currentServerTime, timeToFullRecovery)) {
    // One bullet missing for each started interval still to run.
    amountOfCurrentStamina =
        wrap(amountOfMaxStamina - (int64_t(between(currentServerTime, timeToFullRecovery)) - 1) / recoveryInterval - 1);
    logInfo("現在のスタミナは{}です", amountOfCurrentStamina);
    // For example, a capacity of 5 with 400 s to go gives 5 - 6 - 1 = -2.
    if (amountOfCurrentStamina < 0) {
      // The stored time lies further ahead than the capacity allows: full from now on.
      prefs.setInt(FULL_RECOVERY_TIME_KEY, currentServerTime);
      debugLog("スタミナがマイナスの値になりました.再取得します");
      co_await seconds(1.0);
      startRoutine(GetCurrentStamina());
    } else {
      StartCountDown();
    }
  } else {
    debugLog("スタミナは最大値まで回復しています");
    amountOfCurrentStamina = amountOfMaxStamina;
    isStartCountDown = false;
    hideCountDown();
  }
  showCountText();
  if (gameManager) gameManager->CheckCanPushBulletButton();
}

// Expects timeToFullRecovery to lie ahead of currentServerTime. With 150 s to go the next bullet
// is 30 s away; with 120 s the remainder is 0, which means a full 60 s interval, not a countdown
// that is already over.
void StaminaManager::StartCountDown() {
  const int32_t d = between(currentServerTime, timeToFullRecovery);
  const int32_t r = d % recoveryInterval;
  countDownTime = r == 0 ? static_cast<float>(recoveryInterval) : static_cast<float>(r);
  logInfo("{}秒のカウントダウンを開始します", countDownTime);
  show(countDownText, true);
  isStartCountDown = true;
}

bool StaminaManager::synchronised() {
  const RealtimeClient* client = RealtimeClient::current();
  return client && client->isConnected();
}

void StaminaManager::update(float dt) {
  // Whatever the way the clock fails, the player hears of it within the grace.
  if (synchronised()) {
    m_unsyncedFor = 0.0f;
  } else {
    m_unsyncedFor += dt;
    // The activeSelf check keeps the log line to one per showing instead of one per frame.
    if (m_unsyncedFor >= kClockGraceSeconds && errorMessage && !errorMessage->activeSelf()) {
      logInfo("bullet counter: no synchronised server clock for {:g} s; showing the connection error",
              kClockGraceSeconds);
      show(errorMessage, true);
    }
  }
  if (!isStartCountDown) return;
  setText(countDownTimerText, formatCountDown(countDownTime));
  countDownTime -= dt;
  if (countDownTime <= 0.0f) {
    // Cleared before the routine starts, so later frames don't start another computation while
    // this one may still be waiting for the clock.
    isStartCountDown = false;
    setText(countDownTimerText, "0");
    // The countdown is summed from frame times; reading the server clock again for each bullet
    // keeps its drift from building up.
    startRoutine(GetCurrentStamina());
  }
}

// Three bullets cost 180 s: with 40 s still to run, the new time is 220 s ahead.
void StaminaManager::DecreaseStamina(int decreaseStamina) {
  currentServerTime = readServerTime();  // no check for 0: an unavailable clock counts from 0
  PrefsStore& prefs = PrefsStore::current();
  timeToFullRecovery = prefs.getInt(FULL_RECOVERY_TIME_KEY, currentServerTime);
  const int64_t cost = int64_t(decreaseStamina) * recoveryInterval;
  int32_t next = 0;
  if (before(currentServerTime, timeToFullRecovery)) {
    next = after(timeToFullRecovery, cost);
    logInfo("スタミナがさらに消費されました。次に全快する時刻は{}です", next);
  } else {
    // Counts from now, not from the stored time: if that passed 500 s ago, adding 180 s would
    // leave it in the past and the shots would cost nothing.
    next = after(currentServerTime, cost);
    logInfo("スタミナは全快していました。次に全快する時刻は{}です", next);
  }
  prefs.setInt(FULL_RECOVERY_TIME_KEY, next);
  prefs.save();
  startRoutine(GetCurrentStamina());
}

void StaminaManager::IncreaseStamina(int amountOfRecovery) {
  PrefsStore& prefs = PrefsStore::current();
  timeToFullRecovery = prefs.getInt(FULL_RECOVERY_TIME_KEY, currentServerTime);
  // Taking off whole intervals leaves the remainder unchanged (150 s less two bullets is 30 s), so
  // a running countdown stays right without a restart.
  prefs.setInt(FULL_RECOVERY_TIME_KEY, after(timeToFullRecovery, -int64_t(amountOfRecovery) * recoveryInterval));
  prefs.save();
  amountOfCurrentStamina = wrap(int64_t(amountOfCurrentStamina) + amountOfRecovery);
  amountOfMaxStamina = maxBulletCountForStoredLevel();
  showCountText();
  // The recomputation finds the stored time reached and caps the count at the maximum.
  if (amountOfCurrentStamina >= amountOfMaxStamina) startRoutine(GetCurrentStamina());
  logInfo("スタミナが増えました。現在のスタミナは{}です", amountOfCurrentStamina);
  if (gameManager) gameManager->CheckCanPushBulletButton();
}

void StaminaManager::onAppPause(bool paused) {
  if (paused) {
    debugLog("App is paused");
    SetPushNotification();
    return;
  }
  debugLog("App is reopened");
  // The stored time may have been reached while the app was away, so the count is worked out
  // afresh from the clock.
  startRoutine(GetCurrentStamina());
  LocalPushNotificationController::AllClear();
}

void StaminaManager::SetPushNotification() {
  if (before(currentServerTime, timeToFullRecovery)) {
    debugLog("timeToFullRecovery > currentServerTime");
    if (localPushNotificationManager)
      localPushNotificationManager->SettingPushNotification(0, between(currentServerTime, timeToFullRecovery));
  } else {
    debugLog("not timeToFullRecovery > currentServerTime");
  }
  // Asked for whether or not bullets are missing, unlike the bullets-full notification above.
  if (localPushNotificationManager) localPushNotificationManager->SettingPushNotification(1, kOneDayLaterSeconds);
}

// Loops inside one routine, so whoever waits for it resumes only once a time has been read. Until
// then currentServerTime keeps its earlier value; the 0 of a failed read is not stored.
Routine StaminaManager::GetServerTime() {
  debugLog("他クラスからサーバー時刻取得処理を実行します");
  int32_t t = readServerTime();
  while (t == 0) {
    co_await seconds(1.0);
    t = readServerTime();
  }
  currentServerTime = t;
}

}  // namespace shelf
