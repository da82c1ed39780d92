#pragma once
// How the realtime service client finds its clock. The app fills this from settings.toml and
// the command line (--clock, --time-server); the client only reads it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shelf {

/// One NTP server: a host name or address literal, and a UDP port.
struct TimeServer {
  std::string host;
  uint16_t port = 123;

  /// "host:port", with IPv6 literals in brackets ("[::1]:123").
  std::string text() const;
  bool operator==(const TimeServer&) const = default;
};

/// Where the server time comes from.
enum class ClockSourceKind {
  Ntp,     ///< SNTP exchanges with the configured servers
  Device,  ///< the device's own clock, for offline play
  Http,    ///< the Date header of the time URL, where UDP is not available (a browser)
};

/// RFC 4330 asks clients never to poll a server more often than this, in seconds.
inline constexpr double kMinPollSeconds = 15.0;

struct ClockSettings {
  ClockSourceKind source = ClockSourceKind::Ntp;
  /// Tried in turn; a failed exchange moves on to the next one.
  std::vector<TimeServer> servers = {
      {"0.pool.ntp.org", 123}, {"1.pool.ntp.org", 123}, {"2.pool.ntp.org", 123}, {"3.pool.ntp.org", 123}};
  double timeoutSeconds = 3.0;  ///< longest wait for one reply, seconds
  int maxFailures = 3;          ///< consecutive failed exchanges before a disconnection is reported
  double resyncSeconds = 64.0;  ///< between exchanges once synchronised, seconds (at least 15)
  double retrySeconds = 2.0;    ///< after a failed exchange, before the next one, seconds
  std::string timeUrl;          ///< http(s) URL whose Date header the Http source reads
  /// Keep the last synchronisation in the save and, in the same boot, serve the clock from it
  /// while no time server answers.
  bool offlineAnchor = true;
};

/// Parses "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT" (a bare IPv6 literal has no port).
/// Returns nullopt and sets `error` (when given) on malformed text.
std::optional<TimeServer> parseTimeServer(std::string_view text, uint16_t defaultPort = 123,
                                          std::string* error = nullptr);

/// Parses the --clock value: "ntp", "device" or "http".
std::optional<ClockSourceKind> parseClockSource(std::string_view text);

/// Checks the values the client relies on; returns an empty string when they are usable,
/// otherwise a message naming the offending field.
std::string validateClockSettings(const ClockSettings& settings);

}  // namespace shelf
