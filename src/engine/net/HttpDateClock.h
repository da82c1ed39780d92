#pragma once
// The server clock over HTTP, where SNTP cannot run (a browser): a GET of the time URL (by
// default the page's own origin) and the reply's Date header. The header counts whole seconds,
// so the server's time is taken as the middle of that second, at the middle of the round trip.
// A try fails without a 2xx reply, without a readable Date, with a date before the service's
// epoch or with a round trip longer than the time-out. Connection and disconnection follow the
// SNTP clock: the first failed try while connecting reports the disconnection; once connected,
// maxFailures failed tries in a row do.
#include <memory>
#include <string>

#include "engine/net/ClockDiscipline.h"
#include "engine/net/ClockSource.h"

namespace shelf {

class HttpRequest;

class HttpDateClock : public ClockSource {
 public:
  bool start(const ClockSettings& settings) override;
  void stop() override;
  void poll() override;
  double serverTime() const override;
  std::string name() const override { return "http date"; }

  /// Failed tries in a row since the last good one.
  int consecutiveFailures() const { return m_failures; }
  /// Round trip of the last good try, seconds.
  double lastRoundTrip() const { return m_lastRoundTrip; }

 private:
  enum class State { Stopped, Connecting, Connected, Disconnected };

  void finishTry(double now);
  void recordFailure(const std::string& cause, double now);

  ClockSettings m_settings;
  State m_state = State::Stopped;
  std::shared_ptr<HttpRequest> m_request;
  double m_sentAt = 0.0;  // monotonic
  double m_nextTryAt = 0.0;
  unsigned m_tries = 0;
  int m_failures = 0;
  double m_lastRoundTrip = 0.0;
  ClockDiscipline m_discipline;
};

}  // namespace shelf
