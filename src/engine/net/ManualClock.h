#pragma once
// A clock that tests drive: they set the server time and say when the service connects or
// drops, and the game sees exactly what it would see from a real server.
#include "engine/net/ClockSource.h"

namespace shelf {

class ManualClock : public ClockSource {
 public:
  bool start(const ClockSettings& settings) override;
  void stop() override { m_started = false; }
  double serverTime() const override { return m_started ? m_time : 0.0; }
  std::string name() const override { return "manual clock"; }

  /// Sets the server time in service seconds; 0 reads as "not synchronised".
  void setTime(double seconds) { m_time = seconds; }
  /// Moves the server time on by `seconds`.
  void advance(double seconds) { m_time += seconds; }
  /// The server time as set, whether or not the client has started it.
  double time() const { return m_time; }
  /// Whether start() reports a connection at once (default true); false waits for simulateConnect().
  void setConnectOnStart(bool connect) { m_connectOnStart = connect; }
  /// Reports a connection at the client's next poll.
  void simulateConnect() { reportConnected(); }
  /// Reports a disconnection with `cause` at the client's next poll.
  void simulateDisconnect(std::string cause = "simulated disconnection") { reportDisconnected(std::move(cause)); }
  /// True after the client started this clock (the game asked to connect).
  bool started() const { return m_started; }
  /// How many times the client started this clock.
  int startCount() const { return m_startCount; }

 private:
  double m_time = 0.0;
  bool m_connectOnStart = true;
  bool m_started = false;
  int m_startCount = 0;
};

}  // namespace shelf
