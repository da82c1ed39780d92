/*
 * Looks up the object's RectTransform afresh on each call, without caching it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace shelf {

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

}  // namespace shelf
