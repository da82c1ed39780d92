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

std::string errnoText(int e) { return std::strerror(e); }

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

double realtimeSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

SntpClock::SntpClock() : m_random(std::random_device{}()) {}

SntpClock::~SntpClock() { stop(); }

bool SntpClock::start(const ClockSettings& settings) {
  stop();
  if (const std::string problem = validateClockSettings(settings); !problem.empty()) {
    logError("realtime clock: {}", problem);
    return false;
  }
  m_settings = settings;
  m_servers.clear();
  for (const TimeServer& s : settings.servers) {
    Server server;
    server.config = s;
    m_servers.push_back(std::move(server));
  }
  m_resolver = std::make_unique<HostResolver>();
  const double now = monotonicSeconds();
  for (size_t i = 0; i < m_servers.size(); ++i) {
    m_servers[i].resolving = true;
    m_resolver->request(int(i), m_servers[i].config.host, m_servers[i].config.port);
  }
  m_state = State::Connecting;
  m_cursor = 0;
  m_failures = 0;
  m_nextExchangeAt = now;
  m_farClockNoted = false;
  m_held.reset();
  std::string list;
  for (const TimeServer& s : settings.servers) list += (list.empty() ? "" : ", ") + s.text();
  logInfo("realtime clock: synchronising over SNTP with {}", list);
  return true;
}

void SntpClock::stop() {
  closeExchange();
  m_resolver.reset();
  m_servers.clear();
  m_discipline.reset();
  m_state = State::Stopped;
}

double SntpClock::serverTime() const { return m_discipline.timeAt(monotonicSeconds()); }

void SntpClock::poll() {
  if (m_state == State::Stopped) return;
  const double now = monotonicSeconds();
  takeResolved(now);
  if (m_state == State::Anchored) followAnchor(now);
  if (m_exchange.fd >= 0) readReplies(now);
  if (m_exchange.fd < 0 && m_state != State::Stopped && now >= m_nextExchangeAt) beginExchange(now);
}

std::string SntpClock::describe(size_t server) const {
  const Server& s = m_servers[server];
  if (m_exchange.fd >= 0 && m_exchange.server == server) {
    const std::string address = m_exchange.address.text();
    if (address != s.config.text()) return fmt::format("{} ({})", s.config.text(), address);
  }
  return s.config.text();
}

void SntpClock::takeResolved(double now) {
  for (HostResolver::Result& r : m_resolver->takeResults()) {
    if (r.id < 0 || size_t(r.id) >= m_servers.size()) continue;
    Server& s = m_servers[size_t(r.id)];
    s.resolving = false;
    if (!r.error.empty()) {
      s.resolveAfter = now + kMinPollSeconds;
      recordFailure(size_t(r.id), r.error, now);
      continue;
    }
    s.addresses = std::move(r.addresses);
    s.addressCursor = 0;
  }
}

void SntpClock::beginExchange(double now) {
  const size_t n = m_servers.size();
  bool anyUsable = false;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (m_cursor + k) % n;
    Server& s = m_servers[i];
    if (s.refused) continue;
    anyUsable = true;
    if (s.addresses.empty()) {
      if (!s.resolving && now >= s.resolveAfter) {
        s.resolving = true;
        m_resolver->request(int(i), s.config.host, s.config.port);
      }
      continue;
    }
    if (s.asked && now - s.lastRequestAt < kMinPollSeconds) continue;

    const SocketAddress& addr = s.addresses[s.addressCursor % s.addresses.size()];
    s.asked = true;
    s.lastRequestAt = now;
    m_cursor = i;
    const int fd = ::socket(addr.storage.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      recordFailure(i, fmt::format("cannot open a UDP socket: {}", errnoText(errno)), now);
      return;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);  // arrival time, despite frame polling
    // A connected socket only hears replies from that address and port, and learns of
    // "port unreachable" at once instead of after the time-out.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr.storage), addr.length) != 0) {
      const int e = errno;
      ::close(fd);
      recordFailure(i, fmt::format("cannot reach {}: {}", addr.text(), errnoText(e)), now);
      return;
    }
    NtpPacket request;
    request.version = 4;
    request.mode = 3;
    // The low bits are random, so a reply must echo this very request to be believed.
    request.transmitTime = serviceSecondsToNtp(deviceServiceSeconds()) ^ (m_random() & 0xffffu);
    if (request.transmitTime == 0) request.transmitTime = 1;
    const auto bytes = request.encode();
    m_exchange.fd = fd;
    m_exchange.server = i;
    m_exchange.address = addr;
    m_exchange.transmit = request.transmitTime;
    m_exchange.sentAt = monotonicSeconds();
    m_exchange.deadline = m_exchange.sentAt + m_settings.timeoutSeconds;
    if (::send(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) {
      recordFailure(i, fmt::format("cannot send to {}: {}", addr.text(), errnoText(errno)), now);
    }
    return;
  }
  if (!anyUsable && m_state != State::Disconnected && m_state != State::Anchored) {
    const std::string cause = "every time server sent a kiss-o'-death; none is asked any more";
    if (m_state != State::Connecting || !serveAnchor(cause)) {
      m_state = State::Disconnected;
      logError("realtime clock: disconnected: {}", cause);
      reportDisconnected(cause);
    }
  }
  if (!anyUsable) m_nextExchangeAt = std::numeric_limits<double>::infinity();
}

void SntpClock::readReplies(double now) {
  uint8_t buffer[1024];
  for (;;) {
    sockaddr_storage from{};
    iovec iov{buffer, sizeof buffer};
    alignas(cmsghdr) char control[128];
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(m_exchange.fd, &msg, MSG_TRUNC);
    if (got < 0) {
      const int e = errno;
      if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR) break;
      const std::string cause = e == ECONNREFUSED ? std::string("no time server on that port (connection refused)")
                                                  : fmt::format("receive failed: {}", errnoText(e));
      recordFailure(m_exchange.server, cause, now);
      return;
    }
    double arrived = monotonicSeconds();
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
        timespec ts{};
        std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
        // The kernel stamps arrival on the system clock; only the time since then is used.
        const double waited = realtimeSeconds() - (double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9);
        if (waited > 0.0) arrived = std::max(m_exchange.sentAt, arrived - waited);
      }
    }
    if (!m_exchange.address.sameEndpoint(from, msg.msg_namelen)) {
      logWarn("time server {}: ignored a packet from an unexpected address", describe(m_exchange.server));
      continue;
    }
    const size_t size = std::min(size_t(got), sizeof buffer);
    const NtpReplyVerdict verdict = checkNtpReply(buffer, size, m_exchange.transmit, size_t(got));
    if (verdict.check == NtpReplyCheck::OriginateMismatch) {
      // Not an answer to this request (stale or forged): drop it and keep waiting.
      logError("time server {}: reply rejected: {}", describe(m_exchange.server), verdict.detail);
      continue;
    }
    if (verdict.check != NtpReplyCheck::Ok) {
      const size_t server = m_exchange.server;
      logError("time server {}: reply rejected: {}", describe(server), verdict.detail);
      if (verdict.check == NtpReplyCheck::KissOfDeath) {
        m_servers[server].refused = true;
        logError("time server {}: no longer asked after its kiss-o'-death", m_servers[server].config.text());
      }
      recordFailure(server, "reply rejected: " + verdict.detail, now);
      return;
    }
    const NtpPacket& p = *verdict.packet;
    recordSuccess(m_exchange.server, m_exchange.sentAt, ntpToServiceSeconds(p.receiveTime),
                  ntpToServiceSeconds(p.transmitTime), arrived, now);
    return;
  }
  if (now >= m_exchange.deadline) {
    recordFailure(m_exchange.server, fmt::format("no reply within {:g} s", m_settings.timeoutSeconds), now);
  }
}

void SntpClock::closeExchange() {
  if (m_exchange.fd >= 0) ::close(m_exchange.fd);
  m_exchange = Exchange();
}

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
