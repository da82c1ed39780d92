#pragma once
// What the device reports for a request to post notifications, and what it remembers of the
// player's answers between runs.
#include <optional>
#include <string_view>

namespace shelf::sdk {

/// Status of one permission request, read each frame by the game.
enum class PermissionStatus {
  NotRequested,  ///< no dialog could be shown (nothing on screen to show it on)
  Allowed,
  Denied,                     ///< denied; a later request asks again
  DeniedDontAskAgain,         ///< denied twice; only the settings screen can allow it now
  RequestPending,             ///< the dialog is on screen
  NotificationsBlockedForApp  ///< the app's notifications are blocked by the device
};

/// The device's memory of the answers (its own file, preset by `[notifications] permission`).
enum class PermissionState { Ask, Allowed, Denied, DeniedAlways, Blocked };

/// "ask", "allowed", "denied", "denied_always", "blocked".
std::string_view permissionStateName(PermissionState state);
/// The state named `name`, or nullopt for anything else.
std::optional<PermissionState> parsePermissionState(std::string_view name);
/// "NotRequested", "Allowed", ... for logs.
std::string_view permissionStatusName(PermissionStatus status);

}  // namespace shelf::sdk
