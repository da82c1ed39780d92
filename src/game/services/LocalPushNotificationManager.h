#pragma once
// The notification scheduler of the scene: composes the bullets-full and one-day notifications
// and schedules them when the player has notifications on. Every request it receives is also
// kept in requests(), whether or not it was scheduled.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace shelf {

class GameObject;
class Slider;
class MasterData;

class LocalPushNotificationManager : public Component {
 public:
  /// What one notification shows.
  struct PushNotificationSettings {
    std::string title;
    std::string message;
    int32_t badgeCount = 0;
  };
  /// One SettingPushNotification call as received.
  struct Request {
    int localPushNotificationNumber = 0;
    int elapsedTime = 0;
  };

  std::string _channelId;
  std::string _channelName;
  std::string _description = "説明文";
  /// The single instance; a second copy destroys itself.
  static inline LocalPushNotificationManager* instance = nullptr;
  const MasterData* masterData = nullptr;
  /// The on/off control used as a switch: 1 on, 0 off.
  Slider* notificationSettingSlider = nullptr;
  /// Last known permission outcome: 0 not known, 1 allowed, 2 denied.
  int32_t notificationAuthorityNumber = 0;
  /// Last read setting: 0 not chosen, 1 on, 2 off.
  int32_t notificationSettingNumber = 0;
  /// Offers the system's notification settings after a denial.
  GameObject* requestAuthorizationPanel = nullptr;

  void onCreate() override;
  void onDestroy() override;

  /// Schedules notification 0 (bullets full) or 1 (one day later) after `elapsedTime`
  /// seconds, if the stored setting is on.
  void SettingPushNotification(int localPushNotificationNumber, int elapsedTime);
  /// Close button of requestAuthorizationPanel.
  void PushCloseRequestAuthorizationPanel();

  /// Every SettingPushNotification call received, oldest first.
  const std::vector<Request>& requests() const { return m_requests; }

 private:
  std::vector<Request> m_requests;
  static bool s_reset;
};

}  // namespace shelf
