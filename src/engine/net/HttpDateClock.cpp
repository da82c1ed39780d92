/*
 * Keeps service time from the Date header of repeated HTTP GETs. poll() drives the cycle: it sends
 * a GET when a try is due, waits over later frames for the reply, and lets finishTry() judge it. A
 * good reply goes to m_discipline and sets the next resync; a bad one goes to recordFailure(),
 * which sets an earlier or later retry from the settings. Events are queued only on a change to
 * connected or disconnected. Local times are monotonic seconds.
 */
#include "engine/net/HttpDateClock.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpDate.h"
#include "engine/net/ServiceTime.h"

namespace shelf {
namespace {

// A correction of more than this is worth a line in the log, seconds.
constexpr double kLargeCorrectionSeconds = 2.0;

}  // namespace

bool HttpDateClock::start(const ClockSettings& settings) {
  // Comes before the checks, so a restart with refused settings leaves the clock stopped rather
  // than running on the old ones.
  stop();
  if (const std::string problem = validateClockSettings(settings); !problem.empty()) {
    logError("realtime clock: {}", problem);
    return false;
  }
  if (!HttpClient::current()) {
    logError("realtime clock: no HTTP client to ask {} for the time", httpUrlForLog(settings.timeUrl));
    return false;
  }
  m_settings = settings;
  m_state = State::Connecting;
  m_failures = 0;
  // Due at once, so the first poll() sends a request.
  m_nextTryAt = monotonicSeconds();
  logInfo("realtime clock: synchronising over HTTP with the Date of {}", httpUrlForLog(settings.timeUrl));
  return true;
}

void HttpDateClock::stop() {
  m_request.reset();  // an unfinished GET runs out on its own; its reply is not read
  m_discipline.reset();
  m_state = State::Stopped;
}

double HttpDateClock::serverTime() const { return m_discipline.timeAt(monotonicSeconds()); }

void HttpDateClock::poll() {
  if (m_state == State::Stopped) return;
  const double now = monotonicSeconds();
  // One request at a time: the next try waits until this one is done and judged.
  if (m_request) {
    if (m_request->isDone()) finishTry(now);
    return;
  }
  if (now < m_nextTryAt) return;
  HttpClient* http = HttpClient::current();
  // The client can be cleared after start() checked for it; that counts as a failed try and is
  // retried.
  if (!http) {
    recordFailure("no HTTP client", now);
    return;
  }
  // A fresh query each time, so no cache between here and the server answers for it.
  const std::string& url = m_settings.timeUrl;
  const char join = url.find('?') == std::string::npos ? '?' : '&';
  m_sentAt = now;
  m_request = http->get(fmt::format("{}{}shelfshot-time={}", url, join, ++m_tries), m_settings.timeoutSeconds);
}

void HttpDateClock::finishTry(double now) {
  // Moving empties m_request on each path out of here, which is what lets poll() send the next
  // try.
  const std::shared_ptr<HttpRequest> r = std::move(m_request);
  const double roundTrip = now - m_sentAt;
  if (!r->succeeded()) {
    recordFailure(r->error().empty() ? fmt::format("HTTP status {}", r->status()) : r->error(), now);
    return;
  }
  const std::string date = r->header("Date");
  if (date.empty()) {
    recordFailure("the reply has no Date header", now);
    return;
  }
  const auto unixSeconds = parseHttpDate(date);
  if (!unixSeconds) {
    recordFailure(fmt::format("unreadable Date header \"{}\"", date.substr(0, 64)), now);
    return;
  }
  if (*unixSeconds < kServiceEpochUnixSeconds) {
    recordFailure(fmt::format("the Date \"{}\" is before 2020", date), now);
    return;
  }
  // The reply is read in the frame after it came; a frame's lateness only widens the window.
  if (roundTrip > m_settings.timeoutSeconds) {
    recordFailure(fmt::format("round trip of {:.1f} s is longer than the time-out", roundTrip), now);
    return;
  }
  // Date carries whole seconds, so a stamp of 100 means some moment from 100 up to 101. Taking
  // 100.5 limits the rounding error to half a second.
  const double server = double(*unixSeconds - kServiceEpochUnixSeconds) + 0.5;
  // Assumes the server stamped the reply halfway through the round trip. Sent at 10.0 with a round
  // trip of 0.2, the midpoint is 10.1; with a server time of 100.5 the offset passed on is 90.4.
  const double midpoint = m_sentAt + roundTrip / 2.0;
  // Asked before apply(), because the first synchronisation sets the clock and should not be
  // logged as a large correction.
  const bool first = !m_discipline.synchronised();
  const double correction = m_discipline.apply(midpoint, server - midpoint);
  m_lastRoundTrip = roundTrip;
  m_failures = 0;
  m_nextTryAt = now + m_settings.resyncSeconds;
  if (!first && std::fabs(correction) > kLargeCorrectionSeconds) {
    logWarn("realtime clock: large correction of {:+.3f} s from {}; {}", correction, httpUrlForLog(m_settings.timeUrl),
            correction < 0 ? "holding the clock until it catches up" : "stepping forward");
  }
  // Also reached from Disconnected: one good reply is enough to reconnect and queue a new event.
  if (m_state != State::Connected) {
    m_state = State::Connected;
    logInfo("realtime clock: synchronised with the Date of {} (server time {:.0f} s, round trip {:.1f} ms)",
            httpUrlForLog(m_settings.timeUrl), serverTime(), roundTrip * 1000.0);
    reportConnected();
  }
}

// Counts failures in a row; a good reply sets the count back to 0. Tries go on at the retry
// interval even when disconnected.
void HttpDateClock::recordFailure(const std::string& cause, double now) {
  ++m_failures;
  m_nextTryAt = now + m_settings.retrySeconds;
  const std::string where = httpUrlForLog(m_settings.timeUrl);
  logWarn("time URL {}: try failed ({} in a row): {}", where, m_failures, cause);
  // Before the first synchronisation a single failure disconnects. Once connected, a limit of 3
  // tolerates two failures and disconnects on the third.
  const int allowed = m_state == State::Connecting ? 1 : m_settings.maxFailures;
  // The state check keeps further failures from queueing the same event again.
  if (m_failures >= allowed && m_state != State::Disconnected) {
    m_state = State::Disconnected;
    const std::string full = fmt::format("{} failed tries in a row; last: time URL {}: {}", m_failures, where, cause);
    logError("realtime clock: disconnected: {}", full);
    reportDisconnected(full);
  }
}

}  // namespace shelf
