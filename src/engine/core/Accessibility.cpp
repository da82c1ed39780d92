/*
 * Bounds the text scale and restores both player settings.
 */
#include "engine/core/Accessibility.h"

#include <algorithm>

namespace shelf {

void Accessibility::setTextScale(float scale) { s_textScale = std::clamp(scale, 1.0f, 1.5f); }

void Accessibility::reset() {
  // The system's wish itself survives the reset.
  s_reducedMotion = s_systemReducedMotion;
  s_textScale = 1.0f;
}

}  // namespace shelf
