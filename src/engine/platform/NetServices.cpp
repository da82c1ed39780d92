/*
 * Sets up the server clock and the HTTP client for one app. Settings and command-line options are
 * merged into one ClockSettings, checked as a whole and given to the realtime client, together
 * with a keeper that stores its anchor in the current save. Both clients are then published as the
 * current instances, polled on each turn of the loop and withdrawn on destruction. The save has to
 * be current whenever the anchor is read or written, so App opens it first and destroys this
 * object before withdrawing it.
 */
#include "engine/platform/NetServices.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Settings.h"
#include "engine/net/BootClock.h"
#include "engine/net/ClockAnchor.h"
#include "engine/net/HttpClient.h"
#include "engine/net/RealtimeClient.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Host.h"
#include "engine/prefs/PrefsStore.h"

namespace shelf {

// Command-line options win over the settings file. The result is built in a local and copied to
// out only at the end, so a failure leaves out as it was.
bool clockSettingsFrom(const Settings& settings, const Options& options, ClockSettings& out, std::string& error) {
  ClockSettings s;
  const int port = settings.getInt("net.time_port", 123);
  // Checked while still an int: cast to uint16_t first, 65536 would turn into 0.
  if (port < 1 || port > 65535) {
    error = fmt::format("{}: net.time_port {} is not a UDP port", settings.origin("net.time_port"), port);
    return false;
  }
  // A configured list replaces the built-in servers instead of adding to them; without the key the
  // defaults stay.
  if (settings.has("net.time_servers")) {
    s.servers.clear();
    for (const std::string& text : settings.getStringList("net.time_servers", {})) {
      std::string why;
      auto server = parseTimeServer(text, static_cast<uint16_t>(port), &why);
      if (!server) {
        error = fmt::format("{}: net.time_servers: {}", settings.origin("net.time_servers"), why);
        return false;
      }
      s.servers.push_back(*server);
    }
  }
  // Each fallback is the value s already holds, so the defaults live in ClockSettings alone.
  s.timeoutSeconds = settings.getFloat("net.timeout_seconds", s.timeoutSeconds);
  s.resyncSeconds = settings.getFloat("net.resync_seconds", s.resyncSeconds);
  s.retrySeconds = settings.getFloat("net.retry_seconds", s.retrySeconds);
  s.maxFailures = settings.getInt("net.max_failures", s.maxFailures);
  s.offlineAnchor = settings.getBool("net.offline_anchor", s.offlineAnchor);

  if (!options.timeServer.empty()) {
    std::string why;
    auto server = parseTimeServer(options.timeServer, static_cast<uint16_t>(port), &why);
    if (!server) {
      error = fmt::format("--time-server: {}", why);
      return false;
    }
    // The one server given replaces the whole list, so the configured ones are not kept as spares.
    s.servers = {*server};
  }
  s.timeUrl = settings.getString("net.time_url", "");
  // "ntp" has no line of its own: it leaves the source at the ClockSettings default.
  if (options.clock == "device") s.source = ClockSourceKind::Device;
  if (options.clock == "http") s.source = ClockSourceKind::Http;
  // Without UDP (the browser) the server clock comes from the Date of the page's own origin.
  if (s.source == ClockSourceKind::Ntp && !host::hasUdp()) s.source = ClockSourceKind::Http;
  // A configured net.time_url takes precedence. On the desktop the page origin is empty, so a
  // missing URL stays empty for the validation below to judge.
  if (s.source == ClockSourceKind::Http && s.timeUrl.empty() && !host::pageOrigin().empty())
    s.timeUrl = host::pageOrigin() + "/";

  const std::string problem = validateClockSettings(s);
  if (!problem.empty()) {
    error = "clock settings: " + problem;
    return false;
  }
  out = s;
  return true;
}

NetServices::NetServices() : m_realtime(std::make_unique<RealtimeClient>()), m_http(std::make_unique<HttpClient>()) {}

NetServices::~NetServices() {
  // Withdraws the pointer only if it is still this object's, so a client installed later by
  // someone else stays current.
  if (RealtimeClient::current() == m_realtime.get()) RealtimeClient::setCurrent(nullptr);
  if (HttpClient::current() == m_http.get()) HttpClient::setCurrent(nullptr);
}

bool NetServices::open(const Settings& settings, const Options& options, std::string& error) {
  ClockSettings clock;
  if (!clockSettingsFrom(settings, options, clock, error)) return false;
  m_realtime->setSettings(clock);
  // The anchor goes into the save the game is using, under its own record, never a game key.
  auto boot = std::make_shared<SystemBootClock>(settings.getString("net.boot_id_file", SystemBootClock::kBootIdFile));
  // The lambdas look the store up at each call instead of holding a pointer, so they use whichever
  // save is current then.
  m_realtime->setAnchorKeeper(std::make_shared<ClockAnchorKeeper>(
      boot, [] { return PrefsStore::current().getRecord(kClockAnchorRecord); },
      [](const std::string& text) { return PrefsStore::current().putRecord(kClockAnchorRecord, text); }));
  if (!clock.offlineAnchor) logInfo("server clock: the offline anchor is turned off (net.offline_anchor)");
  // Published only after the settings and the keeper are in place, so nobody fetches a
  // half-configured client.
  RealtimeClient::setCurrent(m_realtime.get());
  HttpClient::setCurrent(m_http.get());
  if (clock.source == ClockSourceKind::Device) logInfo("server clock: the device clock (offline play)");
  else if (clock.source == ClockSourceKind::Http) logInfo("server clock: the Date header of {}", clock.timeUrl);
  else if (!clock.servers.empty()) logInfo("server clock: SNTP, first server {}", clock.servers.front().text());
  return true;
}

// App::step calls this outside its pause check, so network work goes on while the game is paused.
void NetServices::poll() {
  m_http->poll();
  m_realtime->poll();
}

}  // namespace shelf
