#pragma once
// The device's notification permission: the remembered answer, the requests the game makes
// and the one dialog that answers all requests pending at once. A first "Don't allow" leaves
// the door open (the next request asks again); a second one closes it, as on a phone, and
// after that only the app's notification settings screen can allow notifications.
#include <filesystem>
#include <memory>
#include <vector>

#include "sdk/notifications/Permission.h"
#include "sdk/notifications/PermissionRequest.h"

namespace shelf::sdk {

class NotificationPermission {
 public:
  /// Remembers the answers in `file` (JSON); an empty path keeps them in memory only. A file
  /// that cannot be read is moved aside, reported, and the device asks again.
  explicit NotificationPermission(std::filesystem::path file = {});

  /// Replaces the remembered state (the `[notifications] permission` setting) and stores it.
  void preset(PermissionState state);
  PermissionState state() const { return m_state; }

  /// A new request. `canShowDialog` false (nothing to draw the dialog on) reports NotRequested
  /// where a dialog would be needed.
  std::shared_ptr<PermissionRequest> request(bool canShowDialog);
  /// True while some request waits for the dialog's answer.
  bool dialogPending() const { return !m_pending.empty(); }
  /// The dialog's answer: settles every pending request.
  void answer(bool allow);
  /// The app's notification settings screen switched notifications on or off.
  void setFromSettingsScreen(bool allowed);

 private:
  void load();
  void store() const;

  std::filesystem::path m_file;
  PermissionState m_state = PermissionState::Ask;
  std::vector<std::shared_ptr<PermissionRequest>> m_pending;
};

}  // namespace shelf::sdk
