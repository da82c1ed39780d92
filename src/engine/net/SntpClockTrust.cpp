// SntpClock's judgement of replies: failures, trusted offsets, the boot anchor and agreement between servers.
#include "engine/net/SntpClock.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/core/Log.h"
#include "engine/net/NtpPacket.h"
#include "engine/net/ServiceTime.h"

namespace shelf {
namespace {

// A correction of more than this is worth a line in the log, seconds.
constexpr double kLargeCorrectionSeconds = 1.0;

// Server and device clocks further apart than this get a line in the log, seconds.
constexpr double kFarDeviceClockSeconds = 86400.0;
// While anchored, how often the boot clock is compared with the time served, seconds.
constexpr double kAnchorFollowSeconds = 1.0;

// How far a reply may be from what the last trusted synchronisation says before it needs a
// second server to confirm it. Two honest replies each lie within their root distance (at
// most 1.5 s, checked on every reply) and half their round trip of the true time, so they
// differ by a few seconds; carried by the boot clock (this run's clock, or the anchor of this
// boot) 10 s leaves room for that and a leap second, and is a sixth of the 60 s a bullet takes
// to come back, so a lie that passes gains less than one bullet. Between boots the device
// clock carries the time; it may run unsynchronised or have been set by hand to the minute,
// so 120 s: at most two bullets. Both grow by 500 ppm of the time carried, more than any
// working clock drifts.
constexpr double kAgreeSameBootSeconds = 10.0;
constexpr double kAgreeOtherBootSeconds = 120.0;
constexpr double kAgreeDriftPerSecond = 500e-6;
// A second server confirms a held reply when the two agree to within this, seconds.
constexpr double kConfirmSeconds = 5.0;

// Service seconds as a UTC date and time, for the log.
std::string utcText(double serviceSeconds) {
  if (!std::isfinite(serviceSeconds)) return "?";
  const std::time_t t = static_cast<std::time_t>(std::floor(serviceSeconds)) + kServiceEpochUnixSeconds;
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "?";
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

void SntpClock::recordFailure(size_t server, const std::string& cause, double now) {
  const std::string where = describe(server);
  closeExchange();
  Server& s = m_servers[server];
  if (!s.addresses.empty()) s.addressCursor = (s.addressCursor + 1) % s.addresses.size();
  m_cursor = (server + 1) % m_servers.size();
  m_nextExchangeAt = now + m_settings.retrySeconds;
  ++m_failures;
  // A machine without a network fails every few seconds for as long as the game runs: the
  // first failure of a run says so, the retries only go to the debug log.
  if (!m_warnedOfFailures) {
    m_warnedOfFailures = true;
    logWarn("time server {}: exchange failed: {}; asking the time servers again quietly until one answers", where,
            cause);
  } else {
    logDebug("time server {}: exchange failed ({} in a row): {}", where, m_failures, cause);
  }
  // While still connecting, one failed try of every configured server is enough to say so:
  // a player without a network should see it at once, not after several time-outs.
  const int allowed = m_state == State::Connecting
                          ? std::min(m_settings.maxFailures, static_cast<int>(m_servers.size()))
                          : m_settings.maxFailures;
  if (m_failures >= allowed && m_state != State::Disconnected && m_state != State::Anchored) {
    const std::string full =
        fmt::format("{} failed exchanges in a row; last: time server {}: {}", m_failures, where, cause);
    if (m_state == State::Connecting && serveAnchor(full)) return;
    m_state = State::Disconnected;
    logInfo("realtime clock: disconnected: {}", full);
    reportDisconnected(full);
  }
}

void SntpClock::recordSuccess(size_t server, double t1, double t2, double t3, double t4, double now) {
  const std::string where = describe(server);
  closeExchange();
  const double offset = ((t2 - t1) + (t3 - t4)) / 2.0;
  const double roundTrip = std::max(0.0, (t4 - t1) - (t3 - t2));
  if (!believable(server, offset, now)) {
    recordFailure(server, "reply held: too far from the last trusted synchronisation", now);
    return;
  }
  const bool first = !m_discipline.synchronised();
  const double correction = m_discipline.apply(t4, offset);
  m_trustedAt = now;
  m_trustedAge = 0.0;
  m_lastRoundTrip = roundTrip;
  m_failures = 0;
  m_warnedOfFailures = false;
  m_cursor = server;  // a server that answers keeps being asked
  m_nextExchangeAt = now + m_settings.resyncSeconds;
  if (!first && std::fabs(correction) > kLargeCorrectionSeconds) {
    logWarn("realtime clock: large correction of {:+.3f} s from time server {}; {}", correction, where,
            correction < 0 ? "holding the clock until it catches up" : "stepping forward");
  }
  const double served = m_discipline.timeAt(monotonicSeconds());
  noteFarDeviceClock(served);
  if (m_anchor && m_settings.offlineAnchor) m_anchor->record(served);
  if (m_state != State::Connected) {
    if (m_state == State::Anchored)
      logInfo("realtime clock: a time server answers again; the anchor is no longer served");
    m_state = State::Connected;
    logInfo("realtime clock: synchronised with time server {} (server time {:.3f} s, round trip {:.1f} ms)", where,
            m_discipline.timeAt(monotonicSeconds()), roundTrip * 1000.0);
    reportConnected();
  } else {
    logDebug("realtime clock: resynchronised with time server {} (correction {:+.4f} s, round trip {:.1f} ms)", where,
             correction, roundTrip * 1000.0);
  }
}

bool SntpClock::serveAnchor(const std::string& cause) {
  if (!m_anchor || !m_settings.offlineAnchor) return false;
  std::string why;
  const std::optional<double> anchored = m_anchor->anchoredTime(why);
  if (!anchored) {
    logInfo("realtime clock: no offline clock to fall back on: {}", why);
    return false;
  }
  const double now = monotonicSeconds();
  m_discipline.apply(now, *anchored - now);
  m_state = State::Anchored;
  std::string ignored;
  const std::optional<ClockReference> ref = m_anchor->reference(ignored);
  m_trustedAt = now;
  m_trustedAge = ref ? ref->elapsed : 0.0;
  m_nextAnchorCheckAt = now + kAnchorFollowSeconds;
  logWarn(
      "realtime clock: no time server answers ({}); serving the clock anchored at the last synchronisation "
      "in this boot: server time {:.3f} s ({}), on the boot clock, which setting the date does not move",
      cause, *anchored, utcText(*anchored));
  reportConnected();
  return true;
}

void SntpClock::followAnchor(double now) {
  if (now < m_nextAnchorCheckAt) return;
  m_nextAnchorCheckAt = now + kAnchorFollowSeconds;
  std::string why;
  const std::optional<double> anchored = m_anchor ? m_anchor->anchoredTime(why) : std::nullopt;
  // Only a real gap counts (the device slept; the monotonic clock stood still meanwhile).
  if (anchored && std::fabs(*anchored - m_discipline.timeAt(now)) > 0.5) m_discipline.apply(now, *anchored - now);
}

void SntpClock::noteFarDeviceClock(double serverTime) {
  const double device = deviceServiceSeconds();
  if (m_farClockNoted || !(std::fabs(serverTime - device) > kFarDeviceClockSeconds)) return;
  m_farClockNoted = true;
  logWarn(
      "realtime clock: the server time {:.0f} s ({}) is {:.1f} days {} the device clock {:.0f} s ({}); "
      "the server's is used",
      serverTime, utcText(serverTime), std::fabs(serverTime - device) / 86400.0,
      serverTime > device ? "ahead of" : "behind", device, utcText(device));
}

std::optional<ClockReference> SntpClock::trustedReference(double now) const {
  if (m_discipline.synchronised()) {
    ClockReference r;
    r.serverTime = m_discipline.timeAt(now);
    r.elapsed = m_trustedAge + (now - m_trustedAt);
    r.sameBoot = true;
    r.basis = m_state == State::Anchored ? "the clock anchored in this boot" : "this run's synchronisation";
    return r;
  }
  if (!m_anchor || !m_settings.offlineAnchor) return std::nullopt;
  std::string why;
  return m_anchor->reference(why);
}

bool SntpClock::believable(size_t server, double offset, double now) {
  const std::optional<ClockReference> ref = trustedReference(now);
  // Nothing known yet (a first start): the server is all there is.
  if (!ref) return true;
  const double claimed = now + offset;
  const double off = claimed - ref->serverTime;
  const double allowed =
      (ref->sameBoot ? kAgreeSameBootSeconds : kAgreeOtherBootSeconds) + kAgreeDriftPerSecond * ref->elapsed;
  if (std::fabs(off) <= allowed) {
    m_held.reset();
    return true;
  }
  const std::string where = describe(server);
  if (m_held && m_held->server != server && std::fabs(offset - m_held->offset) <= kConfirmSeconds) {
    logWarn("realtime clock: time servers {} and {} agree on {:.0f} s ({}), {:+.0f} s from {}; believing them",
            m_servers[m_held->server].config.text(), where, claimed, utcText(claimed), off, ref->basis);
    m_held.reset();
    return true;
  }
  logWarn(
      "realtime clock: time server {} says {:.0f} s ({}), {:+.0f} s from {} (more than {:.0f} s); not used "
      "until another time server agrees",
      where, claimed, utcText(claimed), off, ref->basis, allowed);
  m_held = Held{server, offset};
  return false;
}

}  // namespace shelf
