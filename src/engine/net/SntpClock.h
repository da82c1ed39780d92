#pragma once
// The server clock over SNTP (RFC 4330): one request at a time on a non-blocking UDP socket,
// advanced by poll() once per frame. The offset measured by an exchange is carried between
// exchanges by the monotonic clock, so the device clock being changed does not move it. With
// an anchor keeper, every synchronisation is kept in the save, and a start in the same boot on
// which no server answers serves the anchored clock instead of reporting a disconnection.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/net/ClockAnchor.h"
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
  /// Keeps and serves the offline anchor through `keeper` (unless the settings turn it off).
  void setAnchorKeeper(std::shared_ptr<ClockAnchorKeeper> keeper) { m_anchor = std::move(keeper); }
  /// True while the time comes from the anchor (no server has answered in this run).
  bool servingAnchor() const { return m_state == State::Anchored; }

 private:
  enum class State { Stopped, Connecting, Connected, Anchored, Disconnected };

  struct Server {
    TimeServer config;
    std::vector<SocketAddress> addresses;
    size_t addressCursor = 0;
    bool resolving = false;
    double resolveAfter = 0.0;   // monotonic time before which no new look-up starts
    double lastRequestAt = 0.0;  // monotonic time of the last request (valid when `asked`)
    bool asked = false;
    bool refused = false;  // sent a kiss-o'-death: never asked again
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
  // No server answers: serve the anchored clock if this boot has one; false otherwise.
  bool serveAnchor(const std::string& cause);
  // Follows the boot clock while anchored (it also counts the time the device slept).
  void followAnchor(double now);
  // Logs once per run when the server and the device clock are more than a day apart.
  void noteFarDeviceClock(double serverTime);
  // What the last trusted synchronisation says the server time is at monotonic `now`: this
  // run's clock once it has one, else the anchor kept in the save.
  std::optional<ClockReference> trustedReference(double now) const;
  // False (and the reply held) when a reply far from the trusted reference has no second
  // server agreeing with it yet.
  bool believable(size_t server, double offset, double now);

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
  std::shared_ptr<ClockAnchorKeeper> m_anchor;
  double m_nextAnchorCheckAt = 0.0;
  bool m_farClockNoted = false;
  // When the clock served was last trusted (monotonic) and how old that trust already was.
  double m_trustedAt = 0.0;
  double m_trustedAge = 0.0;
  // A far reply waiting for another server to confirm it.
  struct Held {
    size_t server = 0;
    double offset = 0.0;  // server seconds − monotonic seconds
  };
  std::optional<Held> m_held;
  std::unique_ptr<HostResolver> m_resolver;  // created on start, so an idle client has no thread
  std::mt19937_64 m_random;
};

}  // namespace shelf
