#include "game/services/LocalPushNotificationManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/MasterData.h"
#include "game/services/LocalPushNotificationController.h"

namespace shelf {

SHELF_LOOKS_UP("SystemStringTable", "NotificationTitle-BulletMax", "NotificationMessage-BulletMax", "NotificationTitle-OneDayLater", "NotificationMessage-OneDayLater");

bool LocalPushNotificationManager::s_reset = registerStaticReset([] { instance = nullptr; });

void LocalPushNotificationManager::onCreate() {
  if (instance && instance != this) {
    scene().destroy(gameObject());
    return;
  }
  instance = this;
  if (requestAuthorizationPanel) requestAuthorizationPanel->setActive(false);
}

void LocalPushNotificationManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

void LocalPushNotificationManager::SettingPushNotification(int localPushNotificationNumber, int elapsedTime) {
  m_requests.push_back(Request{localPushNotificationNumber, elapsedTime});
  const MasterData defaults;
  const MasterData& md = masterData ? *masterData : defaults;
  if (PrefsStore::current().getInt(md.NOTIFICATION_SETTING_KEY, 0) != 1) return;

  LocalPushNotificationController::RegisterChannel(_channelId, _channelName, _description);
  // Only 0 (bullets full) and 1 (one day later) are asked for.
  const bool bulletsFull = localPushNotificationNumber == 0;
  const Localization& strings = Localization::current();
  const std::string& table = md.LOCALIZATION_SYSTEM_STRING_TABLENAME;
  PushNotificationSettings n;
  n.title = strings.get(table, bulletsFull ? "NotificationTitle-BulletMax" : "NotificationTitle-OneDayLater");
  n.message = strings.get(table, bulletsFull ? "NotificationMessage-BulletMax" : "NotificationMessage-OneDayLater");
  n.badgeCount = localPushNotificationNumber;
  LocalPushNotificationController::SetAndroidNotification(n.title, n.message, n.badgeCount, elapsedTime, _channelId);
  logInfo("LocalPushNotification has been set after {} seconds", elapsedTime);
}

void LocalPushNotificationManager::PushCloseRequestAuthorizationPanel() {
  if (requestAuthorizationPanel) requestAuthorizationPanel->setActive(false);
}

}  // namespace shelf
