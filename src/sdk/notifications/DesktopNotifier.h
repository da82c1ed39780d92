#pragma once
// Where a notification that falls due is shown: the desktop's notification service on the
// session bus, the browser's Notification API, or the log where there is neither. The
// device service talks to this interface only.
#include <cstdint>
#include <memory>
#include <string>

namespace shelf::sdk {

struct DesktopNotification {
  int number = 0;       ///< the game's own number of the notification (its id is the service's)
  std::string appName;  ///< "Shelfshot"
  std::string title;
  std::string body;
  std::string iconPath;  ///< the game's icon, an absolute file path (may be empty)
  int urgency = 1;       ///< 0 low, 1 normal (the desktop's levels; 2 would never expire)
};

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  /// Shows `n`; `id` is the device service's id of it, for close().
  virtual void show(int id, const DesktopNotification& n) = 0;
  /// Takes a shown notification off the desktop again.
  virtual void close(int id) = 0;
  /// Moves replies on; once per frame, never blocks.
  virtual void poll() {}
  /// For the log: "session bus", "log".
  virtual std::string name() const = 0;
};

/// Writes each notification to the log (no session bus, no desktop).
std::unique_ptr<DesktopNotifier> makeLogNotifier();
/// The desktop's notification service on the session bus (DBUS_SESSION_BUS_ADDRESS); null,
/// with the reason in `why`, when there is no session bus to talk to.
std::unique_ptr<DesktopNotifier> makeSessionBusNotifier(std::string& why);
/// The browser's Notification API, under the permission the page really has; null, with the
/// reason in `why`, outside a browser or where the browser has no notifications.
std::unique_ptr<DesktopNotifier> makeBrowserNotifier(std::string& why);
/// The player allowed notifications in the game: the browser asks for its own permission now
/// (never before, and never after "Don't allow"). Nothing outside a browser.
void askBrowserNotificationPermission();

}  // namespace shelf::sdk
