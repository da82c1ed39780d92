#include "game/services/LocalPushNotificationController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace shelf {

bool LocalPushNotificationController::s_reset = registerStaticReset([] {
  s_scheduled.clear();
  s_channels.clear();
  s_clearCount = 0;
});

void LocalPushNotificationController::RegisterChannel(const std::string& channelId, const std::string& title,
                                                      const std::string& description) {
  // Registering an existing channel again only updates it, as on the device.
  if (std::find(s_channels.begin(), s_channels.end(), channelId) == s_channels.end())
    s_channels.push_back(channelId);
  logDebug("notification channel \"{}\" ({}, {}) registered at high importance", channelId, title, description);
}

void LocalPushNotificationController::AllClear() {
  s_scheduled.clear();  // scheduled first, then the shown ones (none are kept in the tray here)
  ++s_clearCount;
  debugLog("LocalPushNotification has been deleted");
}

void LocalPushNotificationController::AddSchedule(const std::string& title, const std::string& message,
                                                  int badgeCount, int elapsedTime, const std::string& channelId) {
  SetAndroidNotification(title, message, badgeCount, elapsedTime, channelId);
}

void LocalPushNotificationController::SetAndroidNotification(const std::string& title, const std::string& message,
                                                             int badgeCount, int elapsedTime,
                                                             const std::string& channelId) {
  Scheduled n;
  n.title = title;
  n.message = message;
  n.badgeCount = badgeCount;
  n.elapsedTime = elapsedTime;
  n.channelId = channelId;
  n.fireTime = std::chrono::system_clock::now() + std::chrono::seconds(elapsedTime);
  s_scheduled.push_back(std::move(n));
  logInfo("notification sent to the scheduler: fires after {} seconds (icons small_icon, large_icon, number {})",
          elapsedTime, badgeCount);
}

}  // namespace shelf
