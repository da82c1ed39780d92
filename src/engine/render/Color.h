#pragma once
// Colours: Color is four floats in [0, 1] (red, green, blue, alpha), as authored (sRGB);
// Color32 is four 8-bit channels.
#include <cstdint>

#include "engine/core/Math.h"

namespace shelf {

using Color = Vec4;

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  /// Each channel divided by 255.
  Color toColor() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
  bool operator==(const Color32&) const = default;
};

/// A colour from 0..255 channels.
inline Color rgba255(int r, int g, int b, int a = 255) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
/// A colour from a 0xRRGGBB value with alpha in [0, 1].
inline Color hexColor(uint32_t rgb, float alpha = 1.0f) {
  return Color(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha);
}

}  // namespace shelf
