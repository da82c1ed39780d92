#pragma once
// Keeps a camera's picture at a fixed aspect ratio: narrows its viewport with bars at the
// sides on wider screens, or at the top and bottom on narrower ones. Recomputed every frame,
// so it follows rotation and resizing at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace shelf {

class Camera;

class AspectKeeper : public Component {
 public:
  Camera* targetCamera = nullptr;
  Vec2 aspectVec{16.0f, 9.0f};  ///< wanted width (x) to height (y)

  /// The viewport (x, y, width, height; normalised, origin bottom left) for a screen size.
  static Vec4 viewportFor(Vec2 aspect, Vec2 screenPixels);

  void update(float dt) override;
};

}  // namespace shelf
