// Without a desktop the notifications land in the log, so a player (or a test) still sees them.
#include "engine/core/Log.h"
#include "sdk/notifications/DesktopNotifier.h"

namespace shelf::sdk {
namespace {

class LogNotifier : public DesktopNotifier {
 public:
  void show(int id, const DesktopNotification& n) override {
    logInfo("notification number {} (id {}) shown (no desktop): {} — {}", n.number, id, n.title, n.body);
  }
  void close(int id) override { logDebug("notification {} closed (no desktop)", id); }
  std::string name() const override { return "log"; }
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeLogNotifier() { return std::make_unique<LogNotifier>(); }

}  // namespace shelf::sdk
