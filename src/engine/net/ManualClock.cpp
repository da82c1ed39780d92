/*
 * Counts each start and, unless m_connectOnStart was cleared, reports the connection from within
 * start() itself.
 */
#include "engine/net/ManualClock.h"

#include "engine/core/Log.h"

namespace shelf {

bool ManualClock::start(const ClockSettings&) {
  m_started = true;
  ++m_startCount;
  logInfo("realtime clock: using the manual clock, server time {:.3f} s", m_time);
  if (m_connectOnStart) reportConnected();
  return true;
}

}  // namespace shelf
