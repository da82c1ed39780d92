/*
 * Stores the screen's measures, raising sizes below one pixel to one.
 */
#include "engine/input/Screen.h"

#include <algorithm>

namespace shelf {

void Screen::setSize(int width, int height) {
  s_width = std::max(1, width);
  s_height = std::max(1, height);
}

// NaN fails the comparison too and becomes 1.
void Screen::setPixelsPerPoint(float ratio) { s_pixelsPerPoint = ratio >= 0.25f ? ratio : 1.0f; }

}  // namespace shelf
