// Due notifications in the browser: the page's Notification API. Only a permission the page
// really holds shows them; until the player has granted it they go to the log like the
// desktop's without a bus. The browser asks for it only once the player has allowed
// notifications in the game's own dialog (the tap on "Allow" is the gesture browsers want).
// The JavaScript inside EM_ASM and EM_JS is not C++: the formatter would break it.
// clang-format off
#include <emscripten.h>

#include "engine/core/Log.h"
#include "sdk/notifications/DesktopNotifier.h"

namespace shelf::sdk {
namespace {

class BrowserNotifier : public DesktopNotifier {
 public:
  void show(int id, const DesktopNotification& n) override {
    const int shown = EM_ASM_INT({
      const notes = Module.shelfshotNotifications = Module.shelfshotNotifications || {};
      if (Notification.permission !== "granted") return 0;
      notes[$0] = new Notification(UTF8ToString($1), { body: UTF8ToString($2), tag: "shelfshot-" + $0 });
      return 1;
    }, id, n.title.c_str(), n.body.c_str());
    if (shown) {
      logInfo("notification {} shown by the browser: {} — {}", id, n.title, n.body);
    } else {
      logInfo("notification {} shown (the page may not notify): {} — {}", id, n.title, n.body);
    }
  }

  void close(int id) override {
    EM_ASM({
      const notes = Module.shelfshotNotifications || {};
      if (notes[$0]) { notes[$0].close(); delete notes[$0]; }
    }, id);
  }

  std::string name() const override { return "browser"; }
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeBrowserNotifier(std::string& why) {
  const int available = EM_ASM_INT({ return typeof Notification === "undefined" ? 0 : 1; });
  if (!available) {
    why = "this browser has no notifications";
    return nullptr;
  }
  return std::make_unique<BrowserNotifier>();
}

void askBrowserNotificationPermission() {
  const int asked = EM_ASM_INT({
    if (typeof Notification === "undefined" || Notification.permission !== "default") return 0;
    Notification.requestPermission().catch(function () {});
    return 1;
  });
  if (asked) logInfo("notifications: the browser asks for its permission");
}

}  // namespace shelf::sdk
// clang-format on
