#pragma once
// One request to post notifications, as the game holds it and reads its status each frame.
#include "sdk/notifications/Permission.h"

namespace shelf::sdk {

/// One request; its status changes when the dialog is answered.
class PermissionRequest {
 public:
  explicit PermissionRequest(PermissionStatus status) : m_status(status) {}
  PermissionStatus status() const { return m_status; }

 private:
  friend class NotificationPermission;
  PermissionStatus m_status;
};

}  // namespace shelf::sdk
