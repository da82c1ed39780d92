/*
 * Keeps one stored value for the slider and moves the fill and handle anchors to match it. Each
 * change, from code or pointer, ends in set(), which constrains the value, stops if it is
 * unchanged, updates the visuals and then notifies. A press or drag converts the screen point to
 * the track's local space and passes its fraction of the width to setNormalizedValue().
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace shelf {

float Slider::constrain(float v) const {
  // The limits may be given in either order; std::clamp needs the smaller one first.
  const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
  v = std::clamp(v, lo, hi);
  if (m_wholeNumbers) v = std::round(v);
  return v;
}

void Slider::set(float v, bool notify) {
  const float c = constrain(v);
  // Compared after constraining: with whole numbers on and 3 stored, setting 3.4 gives 3 and no
  // handler runs.
  if (c == m_value) return;
  m_value = c;
  updateVisuals();
  if (notify) onValueChanged.invoke(m_value);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::setRange(float minValue, float maxValue) {
  m_min = minValue;
  m_max = maxValue;
  set(m_value, true);
}

void Slider::setWholeNumbers(bool on) {
  m_wholeNumbers = on;
  set(m_value, true);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (m_max == m_min) return 0.0f;
  return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::updateVisuals() {
  const float t = normalizedValue();
  if (fillRect) {
    fillRect->anchorMin = Vec2(0.0f, 0.0f);
    fillRect->anchorMax = Vec2(t, 1.0f);
  }
  if (handleRect) {
    handleRect->anchorMin = Vec2(t, 0.0f);
    handleRect->anchorMax = Vec2(t, 1.0f);
  }
}

void Slider::valueFromScreen(Vec2 screenPixels) {
  // The fill's parent spans the track; without one the slider's own rectangle does.
  const RectTransform* track = nullptr;
  if (fillRect && fillRect->gameObject().parent())
    track = fillRect->gameObject().parent()->getComponent<RectTransform>();
  if (!track && handleRect && handleRect->gameObject().parent())
    track = handleRect->gameObject().parent()->getComponent<RectTransform>();
  if (!track) track = gameObject().getComponent<RectTransform>();
  if (!track || track->size().x <= 0.0f) return;
  const Mat3& m = track->localToCanvas();
  // A matrix flattened by a zero scale has no inverse, so the value stays.
  if (std::abs(glm::determinant(m)) < 1e-12f) return;
  const Vec2 canvasPoint = screenPixels / Canvas::scaleFor(Screen::size());
  const Vec2 local = Vec2(glm::inverse(m) * glm::vec3(canvasPoint, 1.0f));
  const float t = (local.x - track->localMin().x) / track->size().x;
  setNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::pointerDown(Vec2 screenPixels) {
  Selectable::pointerDown(screenPixels);
  valueFromScreen(screenPixels);
}

void Slider::pointerDrag(Vec2 screenPixels) {
  if (isPressed()) valueFromScreen(screenPixels);
}

}  // namespace shelf
