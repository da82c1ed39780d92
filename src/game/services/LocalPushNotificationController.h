#pragma once
// Class-wide operations over the device's local-notification service: channels, clearing and
// scheduling. The device side is kept here as an in-memory list of scheduled notifications
// (title, text, number, fire time by the device clock) that the game and tests can read.
#include <chrono>
#include <string>
#include <vector>

namespace shelf {

class LocalPushNotificationController {
 public:
  /// One notification waiting to fire.
  struct Scheduled {
    std::string title;
    std::string message;
    int badgeCount = 0;
    int elapsedTime = 0;  ///< seconds from scheduling to firing
    std::string channelId;
    std::chrono::system_clock::time_point fireTime;  ///< device clock, like the phone's service
  };

  /// Registers a notification channel (identifier, name, description) at high importance.
  static void RegisterChannel(const std::string& channelId, const std::string& title,
                              const std::string& description);
  /// Cancels every scheduled notification, then removes the shown ones.
  static void AllClear();
  /// Schedules one notification `elapsedTime` seconds from now on `channelId`.
  static void AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                          int elapsedTime, const std::string& channelId);

  /// The notifications scheduled and not yet cleared, oldest first.
  static const std::vector<Scheduled>& scheduled() { return s_scheduled; }
  /// Identifiers of the registered channels.
  static const std::vector<std::string>& channels() { return s_channels; }
  /// How many times AllClear ran since the scene was built.
  static int clearCount() { return s_clearCount; }

 private:
  friend class LocalPushNotificationManager;
  static void SetAndroidNotification(const std::string& title, const std::string& message, int badgeCount,
                                     int elapsedTime, const std::string& channelId);

  static inline std::vector<Scheduled> s_scheduled;
  static inline std::vector<std::string> s_channels;
  static inline int s_clearCount = 0;
  static bool s_reset;
};

}  // namespace shelf
