// The desktop's notification service (org.freedesktop.Notifications) reached through sd-bus:
// a small, well-kept C library (systemd's) that needs no main loop of its own, so every call
// is sent asynchronously and its reply is picked up in poll(), never stalling a frame.
#include "sdk/notifications/DesktopNotifier.h"

#if SHELF_SESSION_BUS
#include <systemd/sd-bus.h>

#include <cstring>
#include <map>

#include "engine/core/Log.h"

namespace shelf::sdk {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr uint64_t kTimeoutUsec = 5'000'000;

std::string errorText(int r) { return std::strerror(r < 0 ? -r : r); }

class SessionBusNotifier : public DesktopNotifier {
 public:
  explicit SessionBusNotifier(sd_bus* bus) : m_bus(bus) {}
  ~SessionBusNotifier() override {
    // A close asked for before the desktop said which notification it was still has to go out:
    // wait a moment for those replies, then send whatever is queued before hanging up.
    for (int i = 0; i < 20 && !m_closeWhenKnown.empty(); ++i) {
      poll();
      if (!m_closeWhenKnown.empty()) sd_bus_wait(m_bus, 50'000);
    }
    poll();
    sd_bus_flush_close_unref(m_bus);
  }

  void show(int id, const DesktopNotification& n) override {
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_method_call(m_bus, &m, kService, kPath, kInterface, "Notify");
    if (r >= 0)
      r = sd_bus_message_append(m, "susss", n.appName.c_str(), 0u, n.iconPath.c_str(), n.title.c_str(), n.body.c_str());
    if (r >= 0) r = sd_bus_message_append(m, "as", 0);
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", "urgency", "y", uint8_t(n.urgency));
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", "desktop-entry", "s", "shelfshot");
    if (r >= 0 && !n.iconPath.empty()) r = sd_bus_message_append(m, "{sv}", "image-path", "s", n.iconPath.c_str());
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_message_append(m, "i", -1);
    if (r >= 0) {
      auto* ctx = new Pending{this, id};
      r = sd_bus_call_async(m_bus, nullptr, m, &SessionBusNotifier::onNotifyReply, ctx, kTimeoutUsec);
      if (r < 0) delete ctx;
    }
    sd_bus_message_unref(m);
    if (r < 0) logError("notification {} could not be sent to the desktop: {}", id, errorText(r));
    else m_sent[id] = 0;
  }

  void close(int id) override {
    auto it = m_sent.find(id);
    if (it == m_sent.end()) return;
    if (it->second == 0) {  // no reply yet: close it as soon as its id is known
      m_closeWhenKnown[id] = true;
      return;
    }
    sendClose(it->second);
    m_sent.erase(it);
  }

  void poll() override {
    for (int i = 0; i < 64; ++i) {
      const int r = sd_bus_process(m_bus, nullptr);
      if (r < 0) {
        if (!m_reportedBroken) logError("session bus connection lost: {}", errorText(r));
        m_reportedBroken = true;
        return;
      }
      if (r == 0) return;
    }
  }

  std::string name() const override { return "session bus"; }

 private:
  struct Pending {
    SessionBusNotifier* self;
    int id;
  };

  static int onNotifyReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    auto* ctx = static_cast<Pending*>(userdata);
    SessionBusNotifier* self = ctx->self;
    const int id = ctx->id;
    delete ctx;
    if (sd_bus_message_is_method_error(reply, nullptr)) {
      const sd_bus_error* e = sd_bus_message_get_error(reply);
      logError("the desktop refused notification {}: {}", id, e && e->message ? e->message : "unknown error");
      self->m_sent.erase(id);
      return 0;
    }
    uint32_t serverId = 0;
    if (sd_bus_message_read(reply, "u", &serverId) < 0) return 0;
    logInfo("notification {} shown on the desktop (desktop id {})", id, serverId);
    if (self->m_closeWhenKnown.erase(id)) {
      self->sendClose(serverId);
      self->m_sent.erase(id);
    } else {
      self->m_sent[id] = serverId;
    }
    return 0;
  }

  void sendClose(uint32_t serverId) {
    const int r = sd_bus_call_method_async(m_bus, nullptr, kService, kPath, kInterface, "CloseNotification", nullptr,
                                           nullptr, "u", serverId);
    if (r < 0) logError("closing desktop notification {} failed: {}", serverId, errorText(r));
  }

  sd_bus* m_bus;
  std::map<int, uint32_t> m_sent;  // our id -> the desktop's (0 until it replies)
  std::map<int, bool> m_closeWhenKnown;
  bool m_reportedBroken = false;
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeSessionBusNotifier(std::string& why) {
  sd_bus* bus = nullptr;
  const int r = sd_bus_open_user(&bus);
  if (r < 0) {
    why = errorText(r);
    return nullptr;
  }
  return std::make_unique<SessionBusNotifier>(bus);
}

}  // namespace shelf::sdk

#else

namespace shelf::sdk {

std::unique_ptr<DesktopNotifier> makeSessionBusNotifier(std::string& why) {
  why = "this build has no session bus";
  return nullptr;
}

}  // namespace shelf::sdk

#endif
