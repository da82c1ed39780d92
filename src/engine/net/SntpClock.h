#pragma once
// The server clock over SNTP (RFC 4330): one request at a time on a non-blocking UDP socket,
// advanced by poll() once per frame. The offset measured by an exchange is carried between
// exchanges by the monotonic clock, so the device clock being changed does not move it.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/net/ClockDiscipline.h"
#include "engine/net/ClockSource.h"
#include "engine/net/HostResolver.h"

namespace shelf {

class SntpClock : public ClockSource {
 public:
  SntpClock();
  ~SntpClock() override;

  bool start(const ClockSettings& settings) override;
  void stop() override;
  void poll() override;
  double serverTime() const override;
  std::string name() const override { return "ntp"; }

  /// Failed exchanges in a row since the last good one.
  int consecutiveFailures() const { return m_failures; }
  /// Round-trip delay of the last good exchange, seconds.
  double lastRoundTrip() const { return m_lastRoundTrip; }
  /// True while a request is waiting for its reply.
  bool exchangeInFlight() const { return m_exchange.fd >= 0; }

 private:
  enum class State { Stopped, Connecting, Connected, Disconnected };

  struct Server {
    TimeServer config;
    std::vector<SocketAddress> addresses;
    size_t addressCursor = 0;
    bool resolving = false;
    double resolveAfter = 0.0;   // monotonic time before which no new look-up starts
    double lastRequestAt = 0.0;  // monotonic time of the last request (valid when `asked`)
    bool asked = false;
    bool refused = false;        // sent a kiss-o'-death: never asked again
  };

  struct Exchange {
    int fd = -1;
    size_t server = 0;
    SocketAddress address;
    uint64_t transmit = 0;  // our transmit timestamp, which the reply must echo
    double sentAt = 0.0;    // t1, monotonic
    double deadline = 0.0;  // monotonic
  };

  void takeResolved(double now);
  void beginExchange(double now);
  void readReplies(double now);
  void closeExchange();
  void recordFailure(size_t server, const std::string& cause, double now);
  void recordSuccess(size_t server, double t1, double t2, double t3, double t4, double now);
  std::string describe(size_t server) const;

  ClockSettings m_settings;
  State m_state = State::Stopped;
  std::vector<Server> m_servers;
  size_t m_cursor = 0;
  Exchange m_exchange;
  double m_nextExchangeAt = 0.0;
  int m_failures = 0;
  bool m_warnedOfFailures = false;  // this run of failures has had its one warning
  double m_lastRoundTrip = 0.0;
  ClockDiscipline m_discipline;
  std::unique_ptr<HostResolver> m_resolver;  // created on start, so an idle client has no thread
  std::mt19937_64 m_random;
};

}  // namespace shelf
