/*
 * Manages two stored numbers, the device's permission and the player's own setting, and schedules
 * notifications only while the setting is 1. Start and switching on both run routines that ask the
 * device, wait for the answer, save it and then call SetNotificationButton to redraw the switch.
 * The stored setting is what counts: the member is a copy, read again from the store before it is
 * used. Scheduling goes through LocalPushNotificationController, with texts taken from the
 * localisation table.
 */
#include "game/services/LocalPushNotificationManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Slider.h"
#include "game/audio/SEManager.h"
#include "game/data/MasterData.h"
#include "game/services/LocalPushNotificationController.h"
#include "sdk/notifications/AndroidBridge.h"
#include "sdk/notifications/NotificationService.h"
#include "game/data/PlayerRecord.h"

namespace shelf {
namespace {

SHELF_LOOKS_UP("SystemStringTable", "NotificationTitle-BulletMax", "NotificationMessage-BulletMax",
               "NotificationTitle-OneDayLater", "NotificationMessage-OneDayLater");

using sdk::PermissionStatus;

bool isDenied(PermissionStatus s) { return s == PermissionStatus::Denied || s == PermissionStatus::DeniedDontAskAgain; }

// Waits, a frame at a time, while the device's dialog is on screen.
Routine awaitAnswer(std::shared_ptr<sdk::PermissionRequest> request) {
  while (request->status() == PermissionStatus::RequestPending) co_await nextFrame();
}

}  // namespace

void LocalPushNotificationManager::resetClassState() { instance = nullptr; }

// With no master data assigned, keys and clips come from a default-built MasterData, kept static
// so that the returned reference stays valid.
const MasterData& LocalPushNotificationManager::md() const {
  static const MasterData defaults;
  return masterData ? *masterData : defaults;
}

void LocalPushNotificationManager::onCreate() {
  if (instance && instance != this) {
    scene().destroy(gameObject());
    return;
  }
  // There is only ever one scene, so nothing has to be kept across a scene change.
  instance = this;
  if (requestAuthorizationPanel) requestAuthorizationPanel->setActive(false);
  startRoutine(GetNotificationAuthority());
}

void LocalPushNotificationManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

// Plays an effect at 80 % of the stored volume, so 0.5 stored gives 0.4. Without an effects
// manager, its source or a clip it stays silent.
void LocalPushNotificationManager::playSE(const AudioClipPtr& clip) const {
  if (!SEManager::instance || !SEManager::instance->audioSourceSE || !clip) return;
  SEManager::instance->audioSourceSE->playOneShot(clip, PlayerRecord::storedVolume(md().SE_VOLUME_KEY) * 0.8f);
}

// Asks the device and keeps the answer in the member and the store. A denial also turns the
// player's setting off; a grant leaves the setting alone, so a player who switched notifications
// off stays off. Any other status changes nothing, and the last known number stands.
Routine LocalPushNotificationManager::QueryNotificationAuthority() {
  auto request = sdk::NotificationService::current().requestPermission();
  co_await awaitAnswer(request);
  PrefsStore& prefs = PrefsStore::current();
  const PermissionStatus status = request->status();
  if (isDenied(status)) {
    notificationAuthorityNumber = 2;
    prefs.setInt(md().NOTIFICATION_AUTHORITY_KEY, 2);
    prefs.setInt(md().NOTIFICATION_SETTING_KEY, 2);
  } else if (status == PermissionStatus::Allowed) {
    notificationAuthorityNumber = 1;
    prefs.setInt(md().NOTIFICATION_AUTHORITY_KEY, 1);
  }
}

Routine LocalPushNotificationManager::GetNotificationAuthority() {
  co_await QueryNotificationAuthority();
  PrefsStore& prefs = PrefsStore::current();
  notificationSettingNumber = prefs.getInt(md().NOTIFICATION_SETTING_KEY, 0);
  // 0 means no choice is stored yet, so the permission decides: allowed on a first start gives 1
  // and the switch goes on. A stored 2 with permission 1 stays 2. After a denial the query has
  // already written 2, so this block is skipped.
  if (notificationSettingNumber == 0) {
    notificationSettingNumber = notificationAuthorityNumber;
    prefs.setInt(md().NOTIFICATION_SETTING_KEY, notificationSettingNumber);
  }
  logInfo("notificationAuthorityNumber{}", notificationAuthorityNumber);
  logInfo("notificationSettingNumber{}", notificationSettingNumber);
  SetNotificationButton();
}

void LocalPushNotificationManager::SetNotificationButton() {
  notificationSettingNumber = PrefsStore::current().getInt(md().NOTIFICATION_SETTING_KEY, 0);
  // The switch only shows the setting: moving it must not call its own handler again.
  if (notificationSettingNumber == 1) {
    if (notificationSettingSlider) notificationSettingSlider->setValueWithoutNotify(1.0f);
  } else if (notificationSettingNumber == 2) {
    if (notificationSettingSlider) notificationSettingSlider->setValueWithoutNotify(0.0f);
  } else if (notificationSettingNumber == 0) {
    // Still 0 when the device has given neither a grant nor a denial; the switch keeps its
    // position.
    debugLogError("Error : Notification Setting is not selected");
  }
}

void LocalPushNotificationManager::PushNotificaitonSettigChangeButton() { startRoutine(ChangeNotificationSettings()); }

// The stored setting decides the direction, 1 to 2 or 2 to 1. Turning off needs no permission;
// turning on asks the device first, since the permission may have changed in the system settings
// meanwhile. With 0 stored, a press changes nothing.
Routine LocalPushNotificationManager::ChangeNotificationSettings() {
  PrefsStore& prefs = PrefsStore::current();
  notificationSettingNumber = prefs.getInt(md().NOTIFICATION_SETTING_KEY, 0);
  logInfo("notificationSettingNumber{}", notificationSettingNumber);
  if (notificationSettingNumber == 1) {
    prefs.setInt(md().NOTIFICATION_SETTING_KEY, 2);
    playSE(md().SE_Close);
    SetNotificationButton();
  } else if (notificationSettingNumber == 2) {
    co_await QueryNotificationAuthority();
    if (notificationAuthorityNumber == 2) {
      // On a denial the query has already stored 2; this routine asks once more and opens the
      // panel if the answer is still no.
      startRoutine(RequestAuthorizationToEnableNotifications());
    } else if (notificationAuthorityNumber == 1) {
      prefs.setInt(md().NOTIFICATION_SETTING_KEY, 1);
      playSE(md().SE_Open);
      SetNotificationButton();
    }
  }
}

Routine LocalPushNotificationManager::RequestAuthorizationToEnableNotifications() {
  auto request = sdk::NotificationService::current().requestPermission();
  co_await awaitAnswer(request);
  const PermissionStatus status = request->status();
  if (isDenied(status)) {
    if (requestAuthorizationPanel) requestAuthorizationPanel->setActive(true);
  } else if (status == PermissionStatus::Allowed) {
    PrefsStore& prefs = PrefsStore::current();
    prefs.setInt(md().NOTIFICATION_AUTHORITY_KEY, 1);
    prefs.setInt(md().NOTIFICATION_SETTING_KEY, 1);
  }
  // Redrawn whatever the outcome, since the player's touch may have moved the slider while the
  // stored setting stayed at 2.
  SetNotificationButton();
}

void LocalPushNotificationManager::PushOpenNotificationSettings() {
  {
    // Every bridged object is released when it goes out of scope, a failed call included; the
    // failure itself goes on to the engine and the panel stays open.
    sdk::AndroidJavaClass player(sdk::AndroidBridge::kPlayerActivityClass);
    sdk::AndroidJavaObject activity = player.getStaticObject("currentActivity");
    sdk::AndroidJavaObject intent("android.content.Intent", "android.settings.APP_NOTIFICATION_SETTINGS");
    // The settings page needs the package name to know which app's notifications to show.
    const std::string packageName = activity.callString("getPackageName");
    intent.call("putExtra", "android.provider.extra.APP_PACKAGE", packageName);
    activity.call("startActivity", intent);
  }
  if (requestAuthorizationPanel) requestAuthorizationPanel->setActive(false);
}

void LocalPushNotificationManager::PushCloseRequestAuthorizationPanel() {
  if (requestAuthorizationPanel) requestAuthorizationPanel->setActive(false);
}

void LocalPushNotificationManager::SettingPushNotification(int localPushNotificationNumber, int elapsedTime) {
  // Only a stored 1 lets anything be scheduled; a setting not chosen yet (0) counts as off.
  if (PrefsStore::current().getInt(md().NOTIFICATION_SETTING_KEY, 0) != 1) return;

  // The channel comes first, as Android does not show notifications posted to a channel it does
  // not know.
  LocalPushNotificationController::RegisterChannel(_channelId, _channelName, _description);
  // Only 0 (bullets full) and 1 (one day later) are asked for.
  const bool bulletsFull = localPushNotificationNumber == 0;
  const Localization& strings = Localization::current();
  const std::string& table = md().LOCALIZATION_SYSTEM_STRING_TABLENAME;
  PushNotificationSettings n;
  n.title = strings.get(table, bulletsFull ? "NotificationTitle-BulletMax" : "NotificationTitle-OneDayLater");
  n.message = strings.get(table, bulletsFull ? "NotificationMessage-BulletMax" : "NotificationMessage-OneDayLater");
  // The badge count is the notification's own number: 0 for bullets full, 1 for one day later.
  n.badgeCount = localPushNotificationNumber;
  LocalPushNotificationController::SetAndroidNotification(n.title, n.message, n.badgeCount, elapsedTime, _channelId);
  logInfo("LocalPushNotification has been set after {} seconds", elapsedTime);
}

}  // namespace shelf
