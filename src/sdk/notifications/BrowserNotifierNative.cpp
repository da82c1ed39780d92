// The desktop build runs outside a browser: its notifications go to the session bus instead.
#include "sdk/notifications/DesktopNotifier.h"

namespace shelf::sdk {

std::unique_ptr<DesktopNotifier> makeBrowserNotifier(std::string& why) {
  why = "not in a browser";
  return nullptr;
}

void askBrowserNotificationPermission() {}

}  // namespace shelf::sdk
