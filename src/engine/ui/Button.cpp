/*
 * Turns a press and a release over the button into onClick, reporting exceptions from handlers
 * instead of letting them escape.
 */
#include "engine/ui/Button.h"

#include "engine/core/ErrorHandler.h"
#include "engine/core/GameObject.h"

namespace shelf {

void Button::click() {
  if (!interactable() || !isActiveAndEnabled()) return;
  try {
    onClick.invoke();
  } catch (...) {
    reportUnhandledException("a button handler (" + gameObject().name() + ")", std::current_exception());
  }
}

void Button::pointerUp(Vec2 screenPixels, bool over) {
  // Read first, because the base call clears the press.
  const bool wasPressed = isPressed();
  Selectable::pointerUp(screenPixels, over);
  if (wasPressed && over) click();
}

}  // namespace shelf
