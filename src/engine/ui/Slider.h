#pragma once
// A horizontal slider from minValue (left) to maxValue (right). Pressing it moves the value
// to the pointer and dragging follows it. onValueChanged runs only when the value really
// changes — from the pointer or from code (setValue), after clamping and rounding.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace shelf {

class RectTransform;

class Slider : public Selectable {
 public:
  UiEvent<float> onValueChanged;
  /// Stretched from the left up to the value (its anchors are set each layout).
  RectTransform* fillRect = nullptr;
  /// Placed at the value (its anchors are set each layout).
  RectTransform* handleRect = nullptr;

  float value() const { return m_value; }
  /// Clamps (and rounds when wholeNumbers) and notifies if the value changed.
  void setValue(float v);
  /// Same, without notifying.
  void setValueWithoutNotify(float v);
  float minValue() const { return m_min; }
  float maxValue() const { return m_max; }
  /// New range; the value is re-clamped (notifying if it moved).
  void setRange(float minValue, float maxValue);
  bool wholeNumbers() const { return m_wholeNumbers; }
  void setWholeNumbers(bool on);
  /// Value as a fraction of the range, 0..1.
  float normalizedValue() const;
  void setNormalizedValue(float t) { setValue(m_min + (m_max - m_min) * t); }

  void pointerDown(Vec2 screenPixels) override;
  void pointerDrag(Vec2 screenPixels) override;
  /// Moves fill and handle anchors to the value (the UI system calls it before layout).
  void updateVisuals();

 private:
  float constrain(float v) const;
  void set(float v, bool notify);
  void valueFromScreen(Vec2 screenPixels);

  float m_min = 0.0f;
  float m_max = 1.0f;
  float m_value = 0.0f;
  bool m_wholeNumbers = false;
};

}  // namespace shelf
