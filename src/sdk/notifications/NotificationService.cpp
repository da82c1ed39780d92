/*
 * Schedules notifications into a spool that can outlive the process and shows those that fall due
 * through a desktop notifier. A notification goes from send() into m_spool, then out through
 * takeDue() in poll(), either to m_desktop or to the log. Permission and start time are tested at
 * that last step, not when it is scheduled. Other code reaches one service at a time through
 * current(), which reads the global pointer that setCurrent() swaps.
 */
#include "sdk/notifications/NotificationService.h"

#include <cstdlib>

#include "engine/core/DeviceTime.h"
#include "engine/core/Log.h"
#include "engine/data/Settings.h"
#include "engine/platform/ScriptRunner.h"

namespace shelf::sdk {
namespace {

NotificationService* g_current = nullptr;

// An empty directory has to stay an empty path, because the spool takes that as memory only; "" /
// file would name a file in the working directory.
std::filesystem::path inDir(const std::filesystem::path& dir, const char* file) {
  return dir.empty() ? std::filesystem::path() : dir / file;
}

}  // namespace

// The paths are built from m_config, since the parameter has been moved from by then, so m_config
// has to stay declared ahead of m_permission and m_spool.
NotificationService::NotificationService(Config config, std::unique_ptr<DesktopNotifier> desktop)
    : m_config(std::move(config)),
      m_desktop(desktop ? std::move(desktop) : makeLogNotifier()),
      m_permission(inDir(m_config.dataDir, kPermissionFile)),
      m_spool(inDir(m_config.dataDir, kSpoolFile)),
      m_startedAt(DeviceTime::now()) {
  if (m_config.permission) m_permission.preset(*m_config.permission);
  logInfo("notifications: permission {}, {} scheduled, shown through the {}", permissionStateName(m_permission.state()),
          m_spool.scheduled().size(), m_desktop->name());
}

NotificationService::~NotificationService() {
  // A service that was replaced earlier must not uninstall its successor.
  if (g_current == this) g_current = nullptr;
}

NotificationService::Config NotificationService::configFrom(const Settings& settings,
                                                            const std::filesystem::path& dataDir,
                                                            const std::filesystem::path& iconDir) {
  Config c;
  c.dataDir = dataDir;
  c.iconDir = iconDir;
  const std::string name = settings.getString("notifications.permission", "");
  if (!name.empty()) {
    // An unknown name leaves the optional empty, so after the log line the run goes on as if
    // nothing had been set.
    c.permission = parsePermissionState(name);
    if (!c.permission)
      logError("{}: notifications.permission \"{}\" is not one of ask, allowed, denied, denied_always, blocked",
               settings.origin("notifications.permission"), name);
  }
  c.settingsScreenAvailable = settings.getBool("notifications.settings_screen", true);
  return c;
}

std::unique_ptr<DesktopNotifier> NotificationService::desktopNotifier() {
  std::string why;
  if (auto browser = makeBrowserNotifier(why)) return browser;
  if (auto bus = makeSessionBusNotifier(why)) return bus;
  logInfo("notifications: no session bus ({}); due notifications are written to the log", why);
  return makeLogNotifier();
}

NotificationService& NotificationService::current() {
  if (g_current) return *g_current;
  // Made only when nothing was installed (tests, tools): made up front it would log a
  // permission of its own beside the real service's.
  static NotificationService memoryOnly(Config{}, makeLogNotifier());
  return memoryOnly;
}

NotificationService* NotificationService::setCurrent(NotificationService* service) {
  return std::exchange(g_current, service);
}

std::shared_ptr<PermissionRequest> NotificationService::requestPermission() {
  return m_permission.request(m_presenter);
}

void NotificationService::openSettingsScreen() {
  m_settingsOpen = true;
  logInfo("app notification settings opened");
}

bool NotificationService::registerChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    logError("notification channel not registered: its id is empty");
    return false;
  }
  m_spool.putChannel(channel);
  return true;
}

int NotificationService::send(const Notification& n, const std::string& channel) {
  if (!m_spool.channel(channel)) {
    logError("notification \"{}\" not scheduled: no channel \"{}\" is registered", n.title, channel);
    return 0;
  }
  return m_spool.add(channel, n);
}

void NotificationService::cancelAllScheduled() { m_spool.clear(); }

void NotificationService::cancelAllShown() {
  for (int id : m_shown) m_desktop->close(id);
  m_shown.clear();
}

void NotificationService::poll() {
  // Runs even with nothing scheduled, because replies to earlier show() and close() calls are
  // picked up here.
  m_desktop->poll();
  if (m_spool.scheduled().empty()) return;
  const double now = DeviceTime::now();
  // takeDue() has already removed these from the spool, so each is handled once: one skipped below
  // is dropped, not retried when permission is granted later.
  for (const ScheduledNotification& s : m_spool.takeDue(now)) {
    const Notification& n = s.notification;
    // With a start at 1000 and a poll at 1005, a fire time of 990 is dropped and one of 1003 goes
    // on to the permission test.
    if (n.fireTime < m_startedAt) {
      logInfo("notification {} (\"{}\") fell due while the game was closed; not shown", s.id, n.title);
      continue;
    }
    if (m_permission.state() != PermissionState::Allowed) {
      logInfo("notification {} (\"{}\") not shown: notifications are not allowed ({})", s.id, n.title,
              permissionStateName(m_permission.state()));
      continue;
    }
    const NotificationChannel* channel = m_spool.channel(s.channel);
    DesktopNotification d;
    d.appName = "Shelfshot";
    d.title = n.title;
    d.body = n.text;
    d.number = n.number;
    const std::filesystem::path icon = m_config.iconDir / (n.largeIcon + ".png");
    // The path is made absolute because the notifier may hand it to another process with its own
    // working directory. A missing file leaves iconPath empty.
    if (!m_config.iconDir.empty() && std::filesystem::exists(icon))
      d.iconPath = std::filesystem::absolute(icon).string();
    // Low gives 0; Default, High and a channel that is not found give 1.
    d.urgency = channel && channel->importance == Importance::Low ? 0 : 1;
    m_desktop->show(s.id, d);
    m_shown.push_back(s.id);
  }
}

void NotificationService::registerDump() {
  // current() is looked up when the dump runs, so a service installed after this registration is
  // the one listed.
  registerDumpSection("notifications", [](Scene&) {
    nlohmann::json list = nlohmann::json::array();
    for (const ScheduledNotification& s : current().scheduled())
      list.push_back({{"title", s.notification.title},
                      {"message", s.notification.text},
                      {"number", s.notification.number},
                      {"channel", s.channel},
                      {"fire_time", s.notification.fireTime}});
    return list;
  });
}

}  // namespace shelf::sdk
