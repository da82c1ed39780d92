#pragma once
// Something a canvas draws: an Image or a Label. `color` is the authored colour; a button
// that drives this graphic multiplies it by its state tint when drawing, without touching
// `color` (which is what code reads and writes).
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace shelf {

class RectTransform;

class Graphic : public Component {
 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Takes part in the UI hit test (images by default, labels not).
  bool raycastTarget = true;

  /// The tint of the selectable driving this graphic (white when none).
  Color tint() const { return m_tint; }
  void setTint(const Color& t) { m_tint = t; }
  /// color * tint: what is drawn.
  Color drawColor() const { return color * m_tint; }

  /// The RectTransform on this object (null if the author forgot one).
  RectTransform* rectTransform() const;

 private:
  Color m_tint{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace shelf
