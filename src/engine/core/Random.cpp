/*
 * Each draw uses up a queued value if there is one and otherwise asks the seeded engine.
 */
#include "engine/core/Random.h"

#include <algorithm>

namespace shelf {

float Random::range(float lo, float hi) {
  if (!m_queuedFloats.empty()) {
    const float v = m_queuedFloats.front();
    m_queuedFloats.pop_front();
    // The ends are sorted first because lo may be above hi, which std::clamp does not allow.
    return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
  }
  // 24 random bits over 2^24 - 1 steps, so that both 0 and 1 are reachable exactly.
  const uint32_t bits = static_cast<uint32_t>(m_engine() >> 40);
  const float u = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
  // Returns hi itself, as the sum below could round to a neighbour.
  if (u >= 1.0f) return hi;
  return lo + (hi - lo) * u;
}

int Random::range(int lo, int hi) {
  if (!m_queuedInts.empty()) {
    const int v = m_queuedInts.front();
    m_queuedInts.pop_front();
    return hi <= lo ? lo : std::clamp(v, lo, hi - 1);
  }
  if (hi <= lo) return lo;
  // Widened before subtracting, since hi - lo can overflow an int. For a span of 6 the limit is
  // UINT64_MAX - 3, a multiple of 6, and draws from there up are repeated.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = m_engine();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

}  // namespace shelf
