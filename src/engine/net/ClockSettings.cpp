/*
 * Parses the textual clock options and checks a filled ClockSettings before use. parseTimeServer
 * first splits the text into host and port by its brackets and colons, checks the host's
 * characters, and then hands the digits to parsePort. The parsers report failure as nullopt, while
 * validateClockSettings returns the message for the first problem it meets, or an empty string.
 */
#include "engine/net/ClockSettings.h"

#include <fmt/format.h>

#include <cmath>

namespace shelf {
namespace {

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

// Checks single characters, not the form of the address. Host characters are included because a
// zone name can hold any letter, as in "%eth0".
bool isIpv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.' ||
         c == '%' || isHostChar(c);  // a zone id ("%eth0") may follow the address
}

// Lets a parser set the message and return nullopt in one statement; a null `error` just drops the
// message.
std::optional<TimeServer> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

std::optional<uint16_t> parsePort(std::string_view digits) {
  // Five digits at most keep the value at or below 99999, so the sum cannot overflow. Signs and
  // spaces fail the digit test below, and 0 and 65536 fail the final range check.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return uint16_t(value);
}

}  // namespace

std::string TimeServer::text() const {
  // A colon in the host means an IPv6 literal, which needs brackets to keep its own colons apart
  // from the port's.
  if (host.find(':') != std::string::npos) return fmt::format("[{}]:{}", host, port);
  return fmt::format("{}:{}", host, port);
}

std::optional<TimeServer> parseTimeServer(std::string_view text, uint16_t defaultPort, std::string* error) {
  const std::string quoted = fmt::format("time server \"{}\"", text);
  if (text.empty()) return fail(error, "time server is empty (expected HOST or HOST:PORT)");
  TimeServer server;
  server.port = defaultPort;
  std::string_view portText;
  // Kept apart from portText so that "host:" is rejected for its empty port, while "host" takes
  // the default.
  bool hasPort = false;

  if (text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return fail(error, quoted + ": missing ']' after the IPv6 address");
    // For "[::1]:123" the bracket closes at index 4, so the host is the 3 characters "::1" and the
    // rest is ":123".
    server.host = std::string(text.substr(1, close - 1));
    if (server.host.empty()) return fail(error, quoted + ": empty address in brackets");
    for (char c : server.host) {
      if (!isIpv6Char(c))
        return fail(error, fmt::format("{}: unexpected character '{}' in the IPv6 address", quoted, c));
    }
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return fail(error, quoted + ": expected ':PORT' after ']'");
      portText = rest.substr(1);
      hasPort = true;
    }
  } else {
    const size_t first = text.find(':');
    if (first != std::string_view::npos && text.find(':', first + 1) != std::string_view::npos) {
      // Two or more colons without brackets: an IPv6 literal, which cannot carry a port.
      server.host = std::string(text);
      for (char c : server.host) {
        if (!isIpv6Char(c))
          return fail(error, fmt::format("{}: unexpected character '{}' in the IPv6 address", quoted, c));
      }
    } else {
      // Without a colon, `first` is npos and substr takes the whole text.
      server.host = std::string(text.substr(0, first));
      if (first != std::string_view::npos) {
        portText = text.substr(first + 1);
        hasPort = true;
      }
      if (server.host.empty()) return fail(error, quoted + ": missing host name");
      for (char c : server.host) {
        if (!isHostChar(c))
          return fail(error, fmt::format("{}: unexpected character '{}' in the host name", quoted, c));
      }
    }
  }

  // All the forms share this port check, which runs only once the host has been accepted.
  if (hasPort) {
    const auto port = parsePort(portText);
    if (!port) return fail(error, fmt::format("{}: port \"{}\" is not a number from 1 to 65535", quoted, portText));
    server.port = *port;
  }
  return server;
}

// The match is exact and case-sensitive, so "NTP" gives nullopt.
std::optional<ClockSourceKind> parseClockSource(std::string_view text) {
  if (text == "ntp") return ClockSourceKind::Ntp;
  if (text == "device") return ClockSourceKind::Device;
  if (text == "http") return ClockSourceKind::Http;
  return std::nullopt;
}

std::string validateClockSettings(const ClockSettings& s) {
  if (s.source == ClockSourceKind::Ntp && s.servers.empty()) return "clock settings: no time server given";
  // rfind with position 0 can match only at the start, making it a prefix test. The URL is checked
  // only when the Http source is selected.
  if (s.source == ClockSourceKind::Http && s.timeUrl.rfind("http://", 0) != 0 && s.timeUrl.rfind("https://", 0) != 0)
    return fmt::format("clock settings: time URL \"{}\" is not an http:// or https:// address", s.timeUrl);
  // Listed servers are checked for every source kind, even when the source is not Ntp.
  for (const TimeServer& server : s.servers) {
    if (server.host.empty() || server.port == 0)
      return fmt::format("clock settings: invalid time server \"{}\"", server.text());
  }
  // Written as a negated comparison because NaN fails every comparison and so is caught here;
  // isfinite then rules out infinity. The same pattern guards the other two durations.
  if (!(s.timeoutSeconds > 0.0) || !std::isfinite(s.timeoutSeconds))
    return fmt::format("clock settings: timeoutSeconds {} must be a positive number of seconds", s.timeoutSeconds);
  if (s.maxFailures < 1) return fmt::format("clock settings: maxFailures {} must be at least 1", s.maxFailures);
  if (!(s.resyncSeconds >= kMinPollSeconds) || !std::isfinite(s.resyncSeconds))
    return fmt::format("clock settings: resyncSeconds {} must be at least {} s", s.resyncSeconds, kMinPollSeconds);
  // Zero is accepted here, unlike the timeout.
  if (!(s.retrySeconds >= 0.0) || !std::isfinite(s.retrySeconds))
    return fmt::format("clock settings: retrySeconds {} must not be negative", s.retrySeconds);
  return {};
}

}  // namespace shelf
