/*
 * Reports the device's own time as service time while running and 0 otherwise; start() queues the
 * connected event itself, without waiting for anything.
 */
#include "engine/net/DeviceClock.h"

#include "engine/core/Log.h"
#include "engine/net/ServiceTime.h"

namespace shelf {

bool DeviceClock::start(const ClockSettings&) {
  m_running = true;
  logInfo("realtime clock: using the device clock (offline play), server time {:.0f} s", deviceServiceSeconds());
  reportConnected();
  return true;
}

double DeviceClock::serverTime() const { return m_running ? deviceServiceSeconds() : 0.0; }

}  // namespace shelf
