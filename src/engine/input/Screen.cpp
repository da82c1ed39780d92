/*
 * Stores the screen size, raising zero or negative dimensions to 1.
 */
#include "engine/input/Screen.h"

#include <algorithm>

namespace shelf {

void Screen::setSize(int width, int height) {
  s_width = std::max(1, width);
  s_height = std::max(1, height);
}

}  // namespace shelf
