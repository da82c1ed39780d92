#pragma once
// The size of the screen the game draws to, in pixels. The window sets it (and keeps it up to
// date on resize); without a window it is the virtual 1920 x 1080 screen of headless runs.
#include "engine/core/Math.h"

namespace shelf {

class Screen {
 public:
  /// Width in pixels.
  static int width() { return s_width; }
  /// Height in pixels.
  static int height() { return s_height; }
  /// Size in pixels as floats.
  static Vec2 size() { return Vec2(float(s_width), float(s_height)); }
  /// Sets the size in pixels (the window on resize; tests for other screens). Clamped to >= 1.
  static void setSize(int width, int height);
  /// Back to the virtual headless screen (one pixel a point).
  static void resetToVirtual() {
    setSize(kVirtualWidth, kVirtualHeight);
    setPixelsPerPoint(1.0f);
  }
  /// Pixels of the screen per point of the window system (CSS pixel in a browser, logical
  /// point on a high-density desktop): 3 on a phone at device-pixel ratio 3, 1 on a plain
  /// desktop window. A point is about the same size on every device, a pixel is not.
  static float pixelsPerPoint() { return s_pixelsPerPoint; }
  /// Sets it (the window, from its drawable and logical sizes). Values below 0.25 count as 1.
  static void setPixelsPerPoint(float ratio);

  static constexpr int kVirtualWidth = 1920;
  static constexpr int kVirtualHeight = 1080;

 private:
  static inline int s_width = kVirtualWidth;
  static inline int s_height = kVirtualHeight;
  static inline float s_pixelsPerPoint = 1.0f;
};

}  // namespace shelf
