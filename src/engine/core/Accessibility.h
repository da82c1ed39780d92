#pragma once
// The player's comfort settings that the engine itself honours: reduced motion (camera blends
// become cuts; the booth leaves out its flashes and bursts) and a larger text size (every Label
// lays its text out larger, shrinking to its box by the usual rule). The game stores them and sets
// them here; the platform says what the system prefers, the default where the player chose nothing.
#include "engine/core/StaticState.h"

namespace shelf {

class Accessibility {
 public:
  /// The text sizes the settings offer, as multiples of each text's own size.
  static constexpr float kTextScales[] = {1.0f, 1.25f, 1.5f};

  static bool reducedMotion() { return s_reducedMotion; }
  static void setReducedMotion(bool on) { s_reducedMotion = on; }
  /// Multiple of every text's size (1 .. 1.5).
  static float textScale() { return s_textScale; }
  /// Clamped into 1 .. 1.5.
  static void setTextScale(float scale);

  /// The system's (or the browser's) own wish for less motion, set by the platform at start.
  static bool systemReducedMotion() { return s_systemReducedMotion; }
  static void setSystemReducedMotion(bool on) { s_systemReducedMotion = on; }

  /// Back to the defaults: motion as the system prefers, text at its own size (each scene).
  static void reset();

 private:
  static inline bool s_reducedMotion = false;
  static inline float s_textScale = 1.0f;
  // In the header, so that every program reading the settings also resets them.
  static inline const bool s_resets = registerStaticReset([] { reset(); });
  static inline bool s_systemReducedMotion = false;
};

}  // namespace shelf
