/*
 * Turns plain values into requests to the notification service and keeps no state of its own. A
 * channel should be registered before a notification is sent on it, as
 * LocalPushNotificationManager does.
 */
#include "game/services/LocalPushNotificationController.h"

#include "engine/core/DeviceTime.h"
#include "engine/core/Log.h"
#include "sdk/notifications/NotificationService.h"

namespace shelf {

void LocalPushNotificationController::RegisterChannel(const std::string& channelId, const std::string& title,
                                                      const std::string& description) {
  sdk::NotificationChannel c;
  c.id = channelId;
  c.name = title;
  c.description = description;
  c.importance = sdk::Importance::High;
  sdk::NotificationService::current().registerChannel(c);
}

void LocalPushNotificationController::AllClear() {
  sdk::NotificationService& service = sdk::NotificationService::current();
  service.cancelAllScheduled();
  service.cancelAllShown();
  debugLog("LocalPushNotification has been deleted");
}

void LocalPushNotificationController::AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                                                  int elapsedTime, const std::string& channelId) {
  // Only forwards; LocalPushNotificationManager, a friend, calls the private function directly.
  SetAndroidNotification(title, message, badgeCount, elapsedTime, channelId);
}

void LocalPushNotificationController::SetAndroidNotification(const std::string& title, const std::string& message,
                                                             int badgeCount, int elapsedTime,
                                                             const std::string& channelId) {
  sdk::Notification n;
  n.title = title;
  n.text = message;
  n.smallIcon = "small_icon";
  n.largeIcon = "large_icon";
  n.number = badgeCount;
  // The delay becomes an absolute time on the device clock: an elapsedTime of 3600 fires one hour
  // after this call.
  n.fireTime = DeviceTime::now() + double(elapsedTime);
  // Success is logged; a refused send ends here without telling the caller.
  if (sdk::NotificationService::current().send(n, channelId))
    logInfo("notification sent: fires after {} seconds", elapsedTime);
}

}  // namespace shelf
