#include "game/menus/ViewportRatioKeeper.h"

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"

namespace shelf {

Vec4 AspectKeeper::viewportFor(Vec2 aspect, Vec2 screen) {
  const float s = (aspect.x / aspect.y) / (screen.x / screen.y);
  if (s < 1.0f) return Vec4(0.5f - s / 2.0f, 0.0f, s, 1.0f);  // bars left and right
  const float h = 1.0f / s;
  return Vec4(0.0f, 0.5f - h / 2.0f, 1.0f, h);  // bars top and bottom
}

void AspectKeeper::update(float) {
  if (!targetCamera || aspectVec.y == 0.0f) return;  // no camera, or no aspect to keep
  const Vec4 v = viewportFor(aspectVec, Screen::size());
  ViewportRect rect;
  rect.x = v.x;
  rect.y = v.y;
  rect.width = v.z;
  rect.height = v.w;
  targetCamera->setRect(rect);
}

}  // namespace shelf
