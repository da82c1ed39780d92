#pragma once
// A coloured rectangle, optionally textured; the texture is multiplied by `color`.
#include <memory>

#include "engine/ui/Graphic.h"

namespace shelf {

class Texture;

class Image : public Graphic {
 public:
  /// Picture to show (null: a plain colour rectangle).
  std::shared_ptr<Texture> texture;
  /// Part of the texture to show, normalised (u0, v0, u1, v1), v0 at the bottom.
  Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  /// Keep the texture's aspect ratio inside the rectangle (letterboxed, centred).
  bool preserveAspect = false;
  /// Fraction of the rectangle shown from the left (1 = all): bars and gauges.
  float fillAmount = 1.0f;
};

}  // namespace shelf
