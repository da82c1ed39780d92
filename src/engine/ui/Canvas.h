#pragma once
// The root of a screen-space UI. Its children (objects with a RectTransform) are laid out in
// reference pixels of 1920 x 1080 and scaled to the screen so that the whole reference area
// always fits: scale = min(screen w / 1920, screen h / 1080). On a wider screen the canvas
// grows sideways, on a taller one upwards; a 16:9 window shows exactly 1920 x 1080.
// Several canvases draw in ascending sortingOrder (ties in creation order).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace shelf {

class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1920.0f;
  static constexpr float kReferenceHeight = 1080.0f;

  int sortingOrder = 0;  ///< higher draws on top and is hit first

  /// Screen pixels per reference pixel for a screen of `screenPixels`.
  static float scaleFor(Vec2 screenPixels);
  /// Screen pixels per reference pixel now.
  float scaleFactor() const;
  /// The canvas size in reference pixels now (at least 1920 x 1080).
  Vec2 size() const;
  /// Canvas reference pixels to screen pixels (both origin bottom left).
  Vec2 canvasToScreen(Vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }
  Vec2 screenToCanvas(Vec2 screenPoint) const { return screenPoint / scaleFactor(); }

  void onEnable() override;
  void onDisable() override;
};

}  // namespace shelf
