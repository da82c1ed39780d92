#pragma once
// The bullet counter's corner of the booth, headless: StaminaManager wired to its labels, the
// error message, the gun button and the notification scheduler, on a manual server clock, an
// in-memory preference store and the shipped string tables, stepped at a fixed frame time.
#include <memory>
#include <string>

#include "engine/core/DeviceTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/net/ManualClock.h"
#include "engine/net/RealtimeClient.h"
#include "engine/prefs/PrefsStore.h"
#include "support/SaveFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"
#include "game/data/Entity_PlayerStatus.h"
#include "game/data/MasterData.h"
#include "game/services/LocalPushNotificationManager.h"
#include "game/stamina/StaminaManager.h"
#include "sdk/notifications/NotificationService.h"

namespace shelf::test {

struct StaminaBooth {
  static constexpr double kDt = 1.0 / 60.0;
  // Mid-second, so a few frames either way never change the whole second read.
  static constexpr double kStartTime = 200000000.5;
  static constexpr int32_t kNow = 200000000;

  LogCapture log;
  // A real save file; saveFile.committed() reads what it holds as the next start would.
  SaveFile saveFile;
  std::unique_ptr<PrefsStore> prefs = saveFile.open();
  PrefsStore* previousPrefs = PrefsStore::setCurrent(prefs.get());
  Localization strings = Localization::loadDirectory(SHELF_SOURCE_DIR "/assets/strings");
  Localization* previousStrings = Localization::setCurrent(&strings);
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  RealtimeClient realtime;
  // The device: its clock pinned, notifications allowed, nothing written to disk.
  static constexpr double kDeviceNow = 1800000000.0;
  bool pinned = (DeviceTime::pin(kDeviceNow), true);
  sdk::NotificationService device{sdk::NotificationService::Config{{}, sdk::PermissionState::Allowed, true, {}},
                                  sdk::makeLogNotifier()};
  sdk::NotificationService* previousDevice = sdk::NotificationService::setCurrent(&device);
  MasterData masterData;
  Entity_PlayerStatus playerStatus;
  Scene scene;

  StaminaManager* stamina = nullptr;
  Label* bulletCountText = nullptr;
  GameObject* countDownText = nullptr;
  Label* countDownTimerText = nullptr;
  GameObject* errorMessage = nullptr;
  Button* bulletButton = nullptr;
  GameObject* showAdButton = nullptr;
  GameManager* gameManager = nullptr;
  LocalPushNotificationManager* notifications = nullptr;

  StaminaBooth() {
    strings.setLocale("en");
    clock->setTime(kStartTime);
    realtime.useSource(clock);
    RealtimeClient::setCurrent(&realtime);
    // Capacity 10 at level 1, 12 at level 2, 15 at level 3 (the last row ends the levels).
    playerStatus.sheets.emplace_back();
    playerStatus.sheets[0].list = {{1, 10, 3, 10}, {2, 20, 4, 12}, {3, 30, 5, 15}, {4, 0, 6, 18}};

    bulletCountText = &scene.createObject("bulletCountText").addComponent<Label>();
    countDownText = &scene.createObject("countDownText");
    countDownTimerText = &scene.createObject("countDownTimerText", countDownText).addComponent<Label>();
    errorMessage = &scene.createObject("errorMessage");
    bulletButton = &scene.createObject("bulletButton").addComponent<Button>();
    showAdButton = &scene.createObject("showAdButton");
    // Only its gun-button check is used here: on an inactive object the rest of it never runs.
    GameObject& controller = scene.createObject("GameManager");
    controller.setActive(false);
    gameManager = &controller.addComponent<GameManager>();
    gameManager->masterData = &masterData;
    gameManager->bulletButton = bulletButton;
    gameManager->showAdButton = showAdButton;
    notifications = &scene.createObject("LocalPushNotificationManager").addComponent<LocalPushNotificationManager>();
    notifications->masterData = &masterData;
    notifications->_channelId = "reminders";

    stamina = &scene.createObject("StaminaManager").addComponent<StaminaManager>();
    stamina->masterData = &masterData;
    stamina->entity_PlayerStatus = &playerStatus;
    stamina->bulletCountText = bulletCountText;
    stamina->countDownText = countDownText;
    stamina->countDownTimerText = countDownTimerText;
    stamina->errorMessage = errorMessage;
    stamina->bulletButton = bulletButton;
    stamina->gameManager = gameManager;
    stamina->localPushNotificationManager = notifications;
  }
  ~StaminaBooth() {
    sdk::NotificationService::setCurrent(previousDevice);
    DeviceTime::unpin();
    RealtimeClient::setCurrent(nullptr);
    Localization::setCurrent(previousStrings);
    PrefsStore::setCurrent(previousPrefs);
  }

  /// Stores the full-recovery time `secondsAhead` of the boot-time second.
  void storeFullIn(int secondsAhead) { prefs->setInt(StaminaManager::FULL_RECOVERY_TIME_KEY, kNow + secondsAhead); }
  int storedFull() const { return prefs->getInt(StaminaManager::FULL_RECOVERY_TIME_KEY, -1); }

  /// One frame as the app runs it: real time passes, the client delivers, the scene steps.
  void frame() {
    clock->advance(kDt);
    realtime.poll();
    scene.frame(static_cast<float>(kDt));
  }
  void run(double seconds) {
    for (long i = 0, n = std::lround(seconds / kDt); i < n; ++i) frame();
  }
  /// Starts the scene: the first frame connects, the second hears the connection.
  void boot() {
    scene.start();
    frame();
    frame();
  }

  std::string shown() const { return bulletCountText->text; }
  bool countingDown() const { return countDownText->activeSelf(); }
};

}  // namespace shelf::test
