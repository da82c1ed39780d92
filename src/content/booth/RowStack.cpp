#include "content/booth/RowStack.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace shelf::booth {

void RowStack::update(float) {
  int i = 0;
  for (GameObject* child : gameObject().children()) {
    // A row queued for destruction still hangs here until the frame ends; it takes no place.
    if (child->destroyed() || !child->activeSelf()) continue;
    if (auto* rt = child->getComponent<RectTransform>()) {
      rt->setAnchor(Vec2(0.5f, 1.0f));
      rt->pivot = Vec2(0.5f, 1.0f);
      rt->anchoredPosition = Vec2(0.0f, -rowHeight * float(i));
    }
    ++i;
  }
}

}  // namespace shelf::booth
