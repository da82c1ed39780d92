#pragma once
// A UI element's rectangle, anchored in its parent's rectangle (the canvas at the top):
// anchors (fractions of the parent, min and max corner), a pivot (fraction of the element),
// the pivot's offset from the anchors and the size beyond the anchors' span, in reference
// pixels. Rotation (about Z) and scale come from the object's Transform, so animators drive
// UI and 3D objects alike.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace shelf {

/// 2D affine transform: canvas-local point = m * (x, y, 1).
using Mat3 = glm::mat3;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  ///< fractions of the parent rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};             ///< fraction of this rectangle
  Vec2 anchoredPosition{0.0f, 0.0f};  ///< pivot relative to the anchor point, reference pixels
  Vec2 sizeDelta{100.0f, 100.0f};     ///< size minus the anchors' span, reference pixels

  /// Both anchors at one point of the parent (e.g. {0.5, 0.5} centre, {0, 1} top left).
  void setAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
  /// Fixed size at one anchor point: the usual case.
  void place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt = Vec2(0.5f)) {
    setAnchor(anchor);
    pivot = pivotAt;
    anchoredPosition = position;
    sizeDelta = size;
  }
  /// Stretches over the parent with margins in reference pixels (left, bottom, right, top).
  void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Results of the last layout pass (UiSystem::layout), in canvas reference pixels.
  /// Size of the rectangle.
  Vec2 size() const { return m_size; }
  /// Local rectangle corners relative to the pivot: min corner.
  Vec2 localMin() const { return -pivot * m_size; }
  /// Local to canvas space (reference pixels, origin bottom left).
  const Mat3& localToCanvas() const { return m_localToCanvas; }
  /// Centre of the rectangle in canvas space.
  Vec2 canvasCenter() const;
  /// True if a canvas-space point lies inside the (rotated, scaled) rectangle.
  bool containsCanvasPoint(Vec2 canvasPoint) const;

  /// Computes size and placement from the parent's (null: the canvas of `canvasSize`).
  void layoutIn(const RectTransform* parent, Vec2 canvasSize);

 private:
  Vec2 m_size{100.0f, 100.0f};
  Mat3 m_localToCanvas{1.0f};
};

}  // namespace shelf
