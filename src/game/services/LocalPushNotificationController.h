#pragma once
// Class-wide operations over the device's local-notification service: the channel, clearing
// everything, and scheduling one notification by the device clock.
#include <string>

namespace shelf {

class LocalPushNotificationController {
 public:
  /// Registers a notification channel (identifier, name, description) at high importance.
  static void RegisterChannel(const std::string& channelId, const std::string& title, const std::string& description);
  /// Cancels every scheduled notification, then removes the shown ones.
  static void AllClear();
  /// Schedules one notification `elapsedTime` seconds from now on `channelId`.
  static void AddSchedule(const std::string& title, const std::string& message, int badgeCount, int elapsedTime,
                          const std::string& channelId);

 private:
  friend class LocalPushNotificationManager;
  static void SetAndroidNotification(const std::string& title, const std::string& message, int badgeCount,
                                     int elapsedTime, const std::string& channelId);
};

}  // namespace shelf
