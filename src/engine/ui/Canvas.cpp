/*
 * Scales reference pixels to the screen and keeps the canvas registered with UiSystem while
 * enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiSystem.h"

namespace shelf {

// The smaller ratio makes both sides fit: 2560 x 1080 gives min(1.333, 1) = 1, so size() is 2560 x
// 1080.
float Canvas::scaleFor(Vec2 screen) { return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight); }

float Canvas::scaleFactor() const { return scaleFor(Screen::size()); }

Vec2 Canvas::size() const { return Screen::size() / scaleFactor(); }

void Canvas::onEnable() {
  scene().system<InputSystem>();  // the UI reads this frame's pointer events
  scene().system<UiSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
  if (auto* ui = scene().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace shelf
