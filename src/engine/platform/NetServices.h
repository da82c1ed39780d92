#pragma once
// The network side of a run: the realtime service client (server clock) and the HTTP client,
// configured from settings.toml and the command line, installed as the process-wide ones and
// moved on once per frame by the app.
#include <memory>
#include <string>

#include "engine/net/ClockSettings.h"

namespace shelf {

class HttpClient;
class RealtimeClient;
class Settings;
struct Options;

/// The save record that holds the server clock's offline anchor (not one of the game's keys).
inline constexpr const char* kClockAnchorRecord = "RealtimeClockAnchor";

/// The clock settings of `settings` ("net.*"), with --clock and --time-server applied on top.
/// Returns false and sets `error` when a value is unusable (it names the setting).
bool clockSettingsFrom(const Settings& settings, const Options& options, ClockSettings& out, std::string& error);

class NetServices {
 public:
  NetServices();
  ~NetServices();
  NetServices(const NetServices&) = delete;
  NetServices& operator=(const NetServices&) = delete;

  /// Reads the settings and installs both clients as current; false with `error` on bad settings.
  bool open(const Settings& settings, const Options& options, std::string& error);
  /// Moves transfers and clock exchanges on; once per frame, main thread.
  void poll();

  RealtimeClient& realtime() { return *m_realtime; }
  HttpClient& http() { return *m_http; }

 private:
  std::unique_ptr<RealtimeClient> m_realtime;
  std::unique_ptr<HttpClient> m_http;
};

}  // namespace shelf
