#pragma once
// The device's local-notification service, as the game's wrappers see it on a phone: the
// permission to post, channels, notifications scheduled on the device clock, cancelling the
// scheduled and the shown ones, and the app's notification settings screen. Scheduled
// notifications sit in a spool in the data dir; those that fall due while the game runs
// (minimised or not) are shown on the desktop. What a phone would remember (the permission,
// the spool) is kept in the service's own files, never under the game's keys.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/notifications/DesktopNotifier.h"
#include "sdk/notifications/NotificationPermission.h"
#include "sdk/notifications/NotificationSpool.h"

namespace shelf {
class Settings;
}

namespace shelf::sdk {

class NotificationService {
 public:
  struct Config {
    std::filesystem::path dataDir;              ///< empty: nothing is written to disk
    std::optional<PermissionState> permission;  ///< preset, replacing the remembered answer
    bool settingsScreenAvailable = true;        ///< false: opening it fails like a missing activity
    std::filesystem::path iconDir;              ///< where "<icon name>.png" files are
  };
  /// The files it keeps in the data dir.
  static constexpr const char* kPermissionFile = "notification-permission.json";
  static constexpr const char* kSpoolFile = "notification-spool.json";

  NotificationService(Config config, std::unique_ptr<DesktopNotifier> desktop);
  ~NotificationService();
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  /// The `[notifications]` settings for a run with its data in `dataDir`: `permission`
  /// ("ask", "allowed", "denied", "denied_always", "blocked"; empty keeps what the device
  /// remembers; anything else is reported and ignored) and `settings_screen` (bool).
  static Config configFrom(const Settings& settings, const std::filesystem::path& dataDir,
                           const std::filesystem::path& iconDir);
  /// The session-bus notifier, or the log one (saying why) where there is no session bus.
  static std::unique_ptr<DesktopNotifier> desktopNotifier();

  /// The installed service; a memory-only one (nothing shown, nothing asked) when none is.
  static NotificationService& current();
  /// Installs `service` (nullptr restores the memory-only one); returns the previous.
  static NotificationService* setCurrent(NotificationService* service);

  // Permission.
  NotificationPermission& permission() { return m_permission; }
  /// A new request to post notifications (a dialog appears when the device must ask).
  std::shared_ptr<PermissionRequest> requestPermission();
  /// Something on screen can draw the dialog and the settings screen (the system overlay).
  void setPresenter(bool present) { m_presenter = present; }

  // The app's notification settings screen.
  bool settingsScreenAvailable() const { return m_config.settingsScreenAvailable; }
  bool settingsScreenOpen() const { return m_settingsOpen; }
  void openSettingsScreen();
  void closeSettingsScreen() { m_settingsOpen = false; }

  // Channels and notifications.
  /// Registers (or updates) a channel; false, logged, for an empty id.
  bool registerChannel(const NotificationChannel& channel);
  /// Schedules `n` on `channel`; its id, or 0 (logged) when the channel is not registered.
  int send(const Notification& n, const std::string& channel);
  void cancelAllScheduled();
  /// Takes every notification shown in this run off the desktop.
  void cancelAllShown();
  const std::vector<ScheduledNotification>& scheduled() const { return m_spool.scheduled(); }
  const std::vector<NotificationChannel>& channels() const { return m_spool.channels(); }
  /// Ids of the notifications shown in this run and not cancelled, oldest first.
  const std::vector<int>& shown() const { return m_shown; }

  /// Shows the notifications due by the device clock; once per loop turn, paused or not.
  void poll();

  /// Registers the script dump's "notifications" section (the scheduled ones).
  static void registerDump();

 private:
  Config m_config;
  std::unique_ptr<DesktopNotifier> m_desktop;
  NotificationPermission m_permission;
  NotificationSpool m_spool;
  std::vector<int> m_shown;
  bool m_presenter = false;
  bool m_settingsOpen = false;
  double m_startedAt = 0.0;  // device clock when the game started
};

}  // namespace shelf::sdk
