#pragma once
// Turns measured offsets into a server time that never runs backwards: a later measurement
// that puts the clock behind the time already served holds the clock until it catches up,
// instead of stepping it back (the game stores server seconds and compares them).
#include <limits>

namespace shelf {

class ClockDiscipline {
 public:
  /// Takes a new offset (server seconds − monotonic seconds) measured at monotonic time `now`.
  /// Returns the correction in seconds against the time served until now (0 for the first).
  double apply(double now, double offset);
  /// The served server time at monotonic time `now`, in seconds; 0 before the first offset.
  double timeAt(double now) const;
  /// True once an offset has been applied.
  bool synchronised() const { return m_synchronised; }
  /// Forgets every offset.
  void reset() { *this = ClockDiscipline(); }

 private:
  bool m_synchronised = false;
  double m_offset = 0.0;
  double m_floor = -std::numeric_limits<double>::infinity();  // time served at the last correction
};

}  // namespace shelf
