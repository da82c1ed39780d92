#pragma once
// Where RealtimeClient gets its time: SNTP servers, the device clock, or a test's manual clock.
// A source queues its connection events; the client delivers them on the main thread in poll().
#include <string>
#include <vector>

#include "engine/net/ClockSettings.h"

namespace shelf {

class ClockSource {
 public:
  struct Event {
    bool connected = false;
    std::string cause;  ///< why the source disconnected; empty for a connection
  };

  virtual ~ClockSource() = default;

  /// Begins keeping time with `settings`; false when it cannot start at all.
  virtual bool start(const ClockSettings& settings) = 0;
  /// Stops all network activity; the time reads 0 afterwards.
  virtual void stop() = 0;
  /// Advances exchanges; called once per frame on the main thread, never blocks.
  virtual void poll() {}
  /// Service seconds since 2020-01-01T00:00:00Z, or 0 while not synchronised.
  virtual double serverTime() const = 0;
  /// A short name for the log ("ntp", "device clock", "manual clock").
  virtual std::string name() const = 0;

  /// Hands over the events queued since the last call, oldest first.
  std::vector<Event> takeEvents() {
    std::vector<Event> out;
    out.swap(m_events);
    return out;
  }

 protected:
  void reportConnected() { m_events.push_back(Event{true, {}}); }
  void reportDisconnected(std::string cause) { m_events.push_back(Event{false, std::move(cause)}); }

 private:
  std::vector<Event> m_events;
};

}  // namespace shelf
