/*
 * Frame times fill a window that is judged once full, then emptied; one reduction ends the
 * measuring.
 */
#include "engine/render/AutoRenderScale.h"

#include <algorithm>

namespace shelf {

bool AutoRenderScale::addFrame(double ms) {
  if (m_scale < 1.0f || ++m_seen <= kSkippedFrames) return false;
  m_window.push_back(ms);
  if (int(m_window.size()) < kWindowFrames) return false;
  // Index 60 of 120: sixty long frames lower the scale, fifty-nine do not.
  const auto middle = m_window.begin() + std::ptrdiff_t(m_window.size() / 2);
  std::nth_element(m_window.begin(), middle, m_window.end());
  const double median = *middle;
  m_window.clear();
  if (median <= m_longMs) return false;
  m_scale = kReduced;
  m_decidingMs = median;
  return true;
}

}  // namespace shelf
