#pragma once
// Seeded random source. Tests seed it or queue the exact values the next draws return.
#include <cstdint>
#include <deque>
#include <random>

namespace shelf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : m_engine(seed), m_seed(seed) {}
  void seed(uint64_t s) {
    m_engine.seed(s);
    m_seed = s;
    m_queuedFloats.clear();
    m_queuedInts.clear();
  }
  /// The seed last given: other sources (the particles' own) derive theirs from it, so they
  /// follow --seed without drawing from this one.
  uint64_t seedValue() const { return m_seed; }

  /// A float in [lo, hi]: both ends can come out.
  float range(float lo, float hi);
  /// An int in [lo, hi): the upper end never comes out (lo if hi <= lo).
  int range(int lo, int hi);
  /// A float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

  /// The next float draws return these (clamped into the asked range), oldest first.
  void queueFloat(float v) { m_queuedFloats.push_back(v); }
  /// The next int draws return these (clamped into the asked range), oldest first.
  void queueInt(int v) { m_queuedInts.push_back(v); }

 private:
  std::mt19937_64 m_engine;
  uint64_t m_seed;
  std::deque<float> m_queuedFloats;
  std::deque<int> m_queuedInts;
};

}  // namespace shelf
