/*
 * Adds the current offset to monotonic time, with a floor that stops corrections from stepping the
 * result back.
 */
#include "engine/net/ClockDiscipline.h"

#include <algorithm>

namespace shelf {

double ClockDiscipline::apply(double now, double offset) {
  if (!m_synchronised) {
    m_synchronised = true;
    m_offset = offset;
    m_floor = -std::numeric_limits<double>::infinity();
    return 0.0;
  }
  // Must be read before m_offset changes. With 100 served at now 50, a new offset of 47 returns -3
  // and holds 100 until now reaches 53.
  const double served = timeAt(now);
  m_floor = served;
  m_offset = offset;
  return (now + offset) - served;
}

double ClockDiscipline::timeAt(double now) const {
  if (!m_synchronised) return 0.0;
  return std::max(m_floor, now + m_offset);
}

}  // namespace shelf
