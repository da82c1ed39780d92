// Due notifications in the browser: the page's Notification API. Only a permission the page
// really holds shows them; until the player has granted it (the browser asks once, right after
// a touch or click, as browsers require) they go to the log like the desktop's without a bus.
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
  const int available = EM_ASM_INT({
    if (typeof Notification === "undefined") return 0;
    // Browsers only ask after a user gesture: ask on the first touch or click, once.
    if (Notification.permission === "default") {
      const ask = function () {
        window.removeEventListener("pointerup", ask, true);
        Notification.requestPermission();
      };
      window.addEventListener("pointerup", ask, true);
    }
    return 1;
  });
  if (!available) {
    why = "this browser has no notifications";
    return nullptr;
  }
  return std::make_unique<BrowserNotifier>();
}

}  // namespace shelf::sdk
// clang-format on
