/*
 * Runs the UiSystem's raycast and keeps only the hit objects, in the same front to back order.
 */
#include "engine/ui/UiHitTest.h"

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace shelf {

std::vector<GameObject*> uiRaycastAll(Scene& scene, Vec2 screenPixels) {
  std::vector<GameObject*> out;
  UiSystem* ui = scene.findSystem<UiSystem>();
  if (!ui) return out;
  for (const UiHit& h : ui->raycastAll(screenPixels)) out.push_back(h.object);
  return out;
}

}  // namespace shelf
