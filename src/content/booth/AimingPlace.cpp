/*
 * AimingLayout's enable and disable move every AimingPlace found under the scene's roots out and
 * back; each one saves its authored layout on the way out and restores it on return. MirroredText
 * separately copies another label's text.
 */
#include "content/booth/AimingPlace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace shelf::booth {

void AimingPlace::setAiming(bool aiming) {
  RectTransform* rt = gameObject().getComponent<RectTransform>();
  // A repeated call must stop here: a second true would save the aiming place as the authored one,
  // and the element could never go back.
  if (!rt || aiming == m_aiming) return;
  m_aiming = aiming;
  if (aiming) {  // where it was authored, to go back to
    m_anchorMin = rt->anchorMin;
    m_anchorMax = rt->anchorMax;
    m_position = rt->anchoredPosition;
    m_scale = transform().localScale();
  }
  rt->anchorMin = aiming ? aimingAnchor : m_anchorMin;
  rt->anchorMax = aiming ? aimingAnchor : m_anchorMax;
  rt->anchoredPosition = aiming ? aimingPosition : m_position;
  transform().setLocalScale(aiming ? Vec3(aimingScale, aimingScale, 1.0f) : m_scale);
}

namespace {
void placeAll(Scene& scene, bool aiming) {
  for (GameObject* root : scene.roots())
    for (AimingPlace* p : root->getComponentsInChildren<AimingPlace>(true)) p->setAiming(aiming);
}
}  // namespace

void AimingLayout::onEnable() { placeAll(scene(), true); }
void AimingLayout::onDisable() {
  if (!scene().tearingDown()) placeAll(scene(), false);  // nothing to put back in a scene going away
}

void MirroredText::onEnable() { update(0.0f); }
// Assigns only when the texts differ, and does nothing without a source; onEnable calls it so the
// text is current as soon as the label appears.
void MirroredText::update(float) {
  Label* mine = gameObject().getComponent<Label>();
  if (mine && source && mine->text != source->text) mine->text = source->text;
}

}  // namespace shelf::booth
