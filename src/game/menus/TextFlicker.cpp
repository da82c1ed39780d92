#include "game/menus/TextFlicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"

namespace shelf {

void TextFlicker::onCreate() {
  if (!tmp) tmp = gameObject().getComponent<Label>();
}

void TextFlicker::update(float) {
  if (!tmp || !(duration > 0.0f)) return;  // nothing to pulse, or no sweep time to pulse in
  const double x = scene().time() / duration;
  // Triangle wave of period 2 * duration: 0 -> 1 over one sweep, back to 0 over the next.
  const double r = std::clamp(x - 2.0 * std::floor(x / 2.0), 0.0, 2.0);
  const float t = static_cast<float>(std::clamp(1.0 - std::abs(r - 1.0), 0.0, 1.0));
  const Color a = startColor.toColor();
  const Color b = endColor.toColor();
  tmp->color = a + (b - a) * t;
}

}  // namespace shelf
