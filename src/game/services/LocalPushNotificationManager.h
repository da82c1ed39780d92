#pragma once
// The player's notifications switch and the device's permission behind it: asks for the
// permission at start, keeps the switch showing the stored setting, offers the device's
// notification settings after a denial, and composes the bullets-full and one-day
// notifications when the game goes to the background with notifications on.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace shelf {

class GameObject;
class Slider;
class MasterData;
class Routine;

class LocalPushNotificationManager : public Component {
 public:
  /// What one notification shows.
  struct PushNotificationSettings {
    std::string title;
    std::string message;
    int32_t badgeCount = 0;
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
  /// The switch's handler: off if on; if off, on when the device allows it.
  void PushNotificaitonSettigChangeButton();
  /// Button of requestAuthorizationPanel: opens the device's notification settings for the app.
  void PushOpenNotificationSettings();
  /// Close button of requestAuthorizationPanel.
  void PushCloseRequestAuthorizationPanel();

 private:
  Routine GetNotificationAuthority();
  Routine ChangeNotificationSettings();
  Routine RequestAuthorizationToEnableNotifications();
  // The permission query shared by the two above: asks, waits while pending, keeps the outcome.
  Routine QueryNotificationAuthority();
  void SetNotificationButton();
  void playSE(const AudioClipPtr& clip) const;
  const MasterData& md() const;
};

}  // namespace shelf
