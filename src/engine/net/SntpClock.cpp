// SntpClock's exchanges: the socket, the servers in turn, a request out and its replies in.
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

std::string errnoText(int e) { return std::strerror(e); }

// Must read the same clock as the kernel's arrival stamps, since readReplies() subtracts one from
// the other.
double realtimeSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

SntpClock::SntpClock() : m_random(std::random_device{}()) {}

SntpClock::~SntpClock() { stop(); }

// Only begins the work: look-ups are queued here and the outcome comes from later poll() calls.
// Because stop() runs before validation, unusable settings leave the clock stopped. The server
// list is rebuilt, so a server refused earlier is asked again.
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
    // The request id is the index into m_servers, which takeResolved() uses to find the server
    // again. The resolver is new on each start, so answers for an earlier list cannot land on this
    // one.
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

// Resolved addresses are taken first so that they can be used in the same frame, and replies are
// read before a new request is considered, so a finished exchange frees the single slot at once.
// The state is tested again so that nothing begins if a step above left the clock stopped.
void SntpClock::poll() {
  if (m_state == State::Stopped) return;
  const double now = monotonicSeconds();
  takeResolved(now);
  if (m_state == State::Anchored) followAnchor(now);
  if (m_exchange.fd >= 0) readReplies(now);
  if (m_exchange.fd < 0 && m_state != State::Stopped && now >= m_nextExchangeAt) beginExchange(now);
}

// The address is added only while this server's exchange is open, so callers that want it in a
// message must build the text before closeExchange().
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
      // Holds back the next look-up of this host; the failure also counts towards a disconnection
      // like a failed exchange.
      s.resolveAfter = now + kMinPollSeconds;
      recordFailure(size_t(r.id), r.error, now);
      continue;
    }
    s.addresses = std::move(r.addresses);
    s.addressCursor = 0;
  }
}

// Sends at most one request, trying servers in a ring from m_cursor: with three servers and the
// cursor at 2 the order is 2, 0, 1. When those left are still resolving or were asked too
// recently, m_nextExchangeAt stays as it is and the next poll() tries again.
void SntpClock::beginExchange(double now) {
  const size_t n = m_servers.size();
  bool anyUsable = false;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (m_cursor + k) % n;
    Server& s = m_servers[i];
    if (s.refused) continue;
    // Set before the address check, so a server still being resolved counts as usable and does not
    // lead to the refusal branch at the end.
    anyUsable = true;
    if (s.addresses.empty()) {
      if (!s.resolving && now >= s.resolveAfter) {
        s.resolving = true;
        m_resolver->request(int(i), s.config.host, s.config.port);
      }
      continue;
    }
    // This gap holds per server even when the retry delay is shorter. The asked flag is needed
    // because the monotonic origin is arbitrary, so a lastRequestAt of 0 says nothing.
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
      // Saved first, because close() may overwrite errno.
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
    // From here m_exchange owns the descriptor, so a failed send is cleaned up by closeExchange()
    // inside recordFailure(). The failures above happen before that and leave nothing for it to
    // close.
    m_exchange.fd = fd;
    m_exchange.server = i;
    m_exchange.address = addr;
    m_exchange.transmit = request.transmitTime;
    // Read again just before sending, since the frame's earlier now would add local work to the
    // measured round trip.
    m_exchange.sentAt = monotonicSeconds();
    m_exchange.deadline = m_exchange.sentAt + m_settings.timeoutSeconds;
    if (::send(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) {
      recordFailure(i, fmt::format("cannot send to {}: {}", addr.text(), errnoText(errno)), now);
    }
    return;
  }
  if (!anyUsable && m_state != State::Disconnected && m_state != State::Anchored) {
    const std::string cause = "every time server sent a kiss-o'-death; none is asked any more";
    // The anchor is tried only while still connecting; a clock that was already connected goes
    // straight to Disconnected.
    if (m_state != State::Connecting || !serveAnchor(cause)) {
      m_state = State::Disconnected;
      logError("realtime clock: disconnected: {}", cause);
      reportDisconnected(cause);
    }
  }
  // No time reaches infinity, so poll() begins no further exchange until start() sets a new time.
  if (!anyUsable) m_nextExchangeAt = std::numeric_limits<double>::infinity();
}

// Reads datagrams until one settles the exchange or none is waiting. Strays and replies to other
// requests are skipped without ending it, and they do not extend the deadline.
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
    // MSG_TRUNC makes the return value the datagram's real length, even beyond the buffer, which
    // is how checkNtpReply() learns of an oversized packet.
    const ssize_t got = ::recvmsg(m_exchange.fd, &msg, MSG_TRUNC);
    if (got < 0) {
      const int e = errno;
      // Nothing to read, or an interrupted call, is no failure; control falls through to the
      // deadline test.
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
        // If the packet is read at 100.016 and waited 0.012 s, arrival becomes 100.004. The clamp
        // keeps arrival from preceding sending, and a wait that is not positive, as after the
        // system clock is set back, leaves the time of reading.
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
    // The first and last times are monotonic and the middle two are service seconds, so the offset
    // computed from them converts monotonic to service time. Sent at 100.00, received and answered
    // at 5000.02, back at 100.04 gives an offset of 4900 and a round trip of 0.04 s.
    recordSuccess(m_exchange.server, m_exchange.sentAt, ntpToServiceSeconds(p.receiveTime),
                  ntpToServiceSeconds(p.transmitTime), arrived, now);
    return;
  }
  // Checked only after the socket is drained, so a reply already queued still counts when a frame
  // comes late.
  if (now >= m_exchange.deadline) {
    recordFailure(m_exchange.server, fmt::format("no reply within {:g} s", m_settings.timeoutSeconds), now);
  }
}

void SntpClock::closeExchange() {
  if (m_exchange.fd >= 0) ::close(m_exchange.fd);
  // Restores fd to -1, the mark of no open exchange, so a repeated call does not close the
  // descriptor twice.
  m_exchange = Exchange();
}


}  // namespace shelf
