#include "engine/ui/Button.h"

namespace shelf {

void Button::click() {
  if (!interactable() || !isActiveAndEnabled()) return;
  onClick.invoke();
}

void Button::pointerUp(Vec2 screenPixels, bool over) {
  const bool wasPressed = isPressed();
  Selectable::pointerUp(screenPixels, over);
  if (wasPressed && over) click();
}

}  // namespace shelf
