/*
 * Keeps one permission state and turns it into an answer for each request the game makes. The
 * state comes from the JSON file at construction and is written back after each change made here.
 * A request that the state can settle gets its status at once; otherwise it joins the pending
 * list, and answer() later writes the outcome into the same shared object the caller holds.
 */
#include "sdk/notifications/NotificationPermission.h"

#include "engine/core/Log.h"
#include "sdk/notifications/DesktopNotifier.h"
#include "sdk/notifications/JsonFile.h"

namespace shelf::sdk {

std::string_view permissionStateName(PermissionState state) {
  switch (state) {
    case PermissionState::Ask: return "ask";
    case PermissionState::Allowed: return "allowed";
    case PermissionState::Denied: return "denied";
    case PermissionState::DeniedAlways: return "denied_always";
    case PermissionState::Blocked: return "blocked";
  }
  return "ask";
}

// Compares against permissionStateName(), so both directions share one spelling and the match is
// exact: "Allowed" gives nullopt. A new state must join this list too, or load() would reject the
// word that store() wrote.
std::optional<PermissionState> parsePermissionState(std::string_view name) {
  for (PermissionState s : {PermissionState::Ask, PermissionState::Allowed, PermissionState::Denied,
                            PermissionState::DeniedAlways, PermissionState::Blocked})
    if (permissionStateName(s) == name) return s;
  return std::nullopt;
}

std::string_view permissionStatusName(PermissionStatus status) {
  switch (status) {
    case PermissionStatus::NotRequested: return "NotRequested";
    case PermissionStatus::Allowed: return "Allowed";
    case PermissionStatus::Denied: return "Denied";
    case PermissionStatus::DeniedDontAskAgain: return "DeniedDontAskAgain";
    case PermissionStatus::RequestPending: return "RequestPending";
    case PermissionStatus::NotificationsBlockedForApp: return "NotificationsBlockedForApp";
  }
  return "NotRequested";
}

NotificationPermission::NotificationPermission(std::filesystem::path file) : m_file(std::move(file)) { load(); }

void NotificationPermission::load() {
  if (m_file.empty()) return;
  const auto json = readJsonFile(m_file, "notification permission");
  if (!json) return;
  const auto it = json->is_object() ? json->find("permission") : json->end();
  const auto state =
      (it != json->end() && it->is_string()) ? parsePermissionState(it->get<std::string>()) : std::nullopt;
  // Valid JSON can still end here: an array, {"permission": 3} or an unknown word. The state then
  // stays at Ask.
  if (!state) {
    moveAside(m_file, "notification permission", "no \"permission\" of ask, allowed, denied, denied_always or blocked");
    return;
  }
  m_state = *state;
}

void NotificationPermission::store() const {
  if (!m_file.empty()) writeJsonFile(m_file, {{"permission", std::string(permissionStateName(m_state))}});
}

// Besides the file, this is the only way into Blocked; neither the dialog nor the settings screen
// sets it.
void NotificationPermission::preset(PermissionState state) {
  m_state = state;
  store();
}

std::shared_ptr<PermissionRequest> NotificationPermission::request(bool canShowDialog) {
  PermissionStatus status = PermissionStatus::RequestPending;
  switch (m_state) {
    case PermissionState::Allowed: status = PermissionStatus::Allowed; break;
    case PermissionState::DeniedAlways: status = PermissionStatus::DeniedDontAskAgain; break;
    case PermissionState::Blocked: status = PermissionStatus::NotificationsBlockedForApp; break;
    case PermissionState::Ask:
    case PermissionState::Denied:
      // NotRequested leaves the request out of the pending list and the state as it was, so a
      // later request can still bring up the dialog.
      if (!canShowDialog) status = PermissionStatus::NotRequested;
      break;
  }
  auto r = std::make_shared<PermissionRequest>(status);
  if (status == PermissionStatus::RequestPending) m_pending.push_back(r);
  logDebug("notification permission requested: {}", permissionStatusName(status));
  return r;
}

void NotificationPermission::answer(bool allow) {
  if (m_pending.empty()) return;
  // Read before m_state changes, since the old state tells a first refusal from a second. From
  // Ask, "Don't allow" gives Denied; the next request pends again, and another refusal gives
  // DeniedAlways. Two requests pending together count as one refusal.
  const bool askedBefore = m_state == PermissionState::Denied;
  m_state = allow ? PermissionState::Allowed : askedBefore ? PermissionState::DeniedAlways : PermissionState::Denied;
  const PermissionStatus status = allow         ? PermissionStatus::Allowed
                                  : askedBefore ? PermissionStatus::DeniedDontAskAgain
                                                : PermissionStatus::Denied;
  for (auto& r : m_pending) r->m_status = status;
  m_pending.clear();
  logInfo("notification permission dialog answered: {}", allow ? "Allow" : "Don't allow");
  store();
  if (allow) askBrowserNotificationPermission();
}

void NotificationPermission::setFromSettingsScreen(bool allowed) {
  // Switching off skips Denied, so later requests get DeniedDontAskAgain without a dialog.
  m_state = allowed ? PermissionState::Allowed : PermissionState::DeniedAlways;
  logInfo("app notification settings: notifications {}", allowed ? "allowed" : "turned off");
  store();
  if (allowed) askBrowserNotificationPermission();
}

}  // namespace shelf::sdk
