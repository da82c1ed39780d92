#include "game/menus/ButtonEx.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace shelf {

void ButtonEx::onCreate() {
  // Replaces the plain button's creation step: only the label and the image are looked up.
  text = gameObject().getComponentInChildren<Label>();
  image = gameObject().getComponentInChildren<Image>();
}

void ButtonEx::setInteractable(bool v) {
  Button::setInteractable(v);
  // A button authored without its label or image keeps working; it just has less to dim.
  const Graphic* source = image ? static_cast<const Graphic*>(image) : text;
  if (!source) return;
  const Color normal = colors.normalColor;
  // Both take the image's red, green and blue: label and image always end the same colour.
  const Color dimmed(source->color.r, source->color.g, source->color.b, alpha_on_invalid);
  if (text) text->color = v ? normal : dimmed;
  if (image) image->color = v ? normal : dimmed;
}

}  // namespace shelf
