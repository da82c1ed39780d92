/*
 * Tracks whether a control is pressed or interactable and shows that as a tint on its target
 * graphic. Disabling the component drops the press without repainting; onEnable brings the tint up
 * to date.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace shelf {

void Selectable::setInteractable(bool on) {
  m_interactable = on;
  if (!on) m_pressed = false;
  refreshTint();
}

void Selectable::onCreate() {
  // A graphic assigned beforehand is kept.
  if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
  refreshTint();
}

void Selectable::onEnable() { refreshTint(); }

void Selectable::onDisable() { m_pressed = false; }

void Selectable::pointerDown(Vec2) {
  m_pressed = true;
  refreshTint();
}

void Selectable::pointerUp(Vec2, bool) {
  m_pressed = false;
  refreshTint();
}

void Selectable::refreshTint() {
  if (!targetGraphic) return;
  // Not being interactable takes precedence over being pressed.
  targetGraphic->setTint(!m_interactable ? colors.disabledColor : m_pressed ? colors.pressedColor : colors.normalColor);
}

}  // namespace shelf
