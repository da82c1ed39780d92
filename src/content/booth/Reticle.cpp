/*
 * Paints the aiming picture from back to front: the light ring covers the middle of the dark one,
 * and the red disc leaves a rim of the dark disc beneath it.
 */
#include "content/booth/Reticle.h"

#include "content/booth/PixelCanvas.h"

namespace shelf::booth::reticle {

TexturePtr texture() {
  constexpr float k = 2.0f;  // texture pixels per reference pixel
  PixelCanvas c(int(kSize * k), int(kSize * k));
  const float m = kSize * k * 0.5f;
  const Color32 dark(16, 14, 20), light(255, 255, 255), red(255, 48, 40);
  c.ring(m, m, kInner * k, kOuter * k, dark);
  c.ring(m, m, kLightInner * k, kLightOuter * k, light);
  c.disc(m, m, kDotOutline * k, dark);
  c.disc(m, m, kDot * k, red);
  return c.texture();
}

}  // namespace shelf::booth::reticle
