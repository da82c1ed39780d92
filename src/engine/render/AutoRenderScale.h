#pragma once
// Picks the 3D pass's render scale from how long frames take, for a software rasteriser: when
// the game cannot keep 60 frames a second at full size, it draws the 3D pass at three quarters
// of the size along each axis (a little over half the pixels) and the UI stays sharp. Decides
// on the median of each stretch of frames, so a hitch (a picture made, a save written) does not
// count, and the start-up frames are not looked at. Never goes back up: it would only flicker
// between the two.
#include <vector>

namespace shelf {

class AutoRenderScale {
 public:
  static constexpr float kReduced = 0.75f;
  static constexpr int kSkippedFrames = 60;  ///< start-up: shaders built, pictures made
  static constexpr int kWindowFrames = 120;  ///< frames per decision

  /// `longMs`: a frame over this is long (60 frames a second leave 16.7 ms; with vsync a frame
  /// that misses one takes 33 ms).
  explicit AutoRenderScale(double longMs = 18.0) : m_longMs(longMs) {}

  /// One frame's time from present to present (the game's own pacing left out). True when the
  /// scale changes; scale() then says to what.
  bool addFrame(double ms);
  float scale() const { return m_scale; }
  /// The median of the stretch that made the last change (0 before any).
  double decidingMs() const { return m_decidingMs; }

 private:
  double m_longMs;
  int m_seen = 0;
  float m_scale = 1.0f;
  double m_decidingMs = 0.0;
  std::vector<double> m_window;
};

}  // namespace shelf
