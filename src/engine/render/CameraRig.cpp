/*
 * Supplies a rig's transform and lens as a pose, and enters the rig in the scene's RenderSystem
 * while it is enabled.
 */
#include "engine/render/CameraRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace shelf {

// The clip distances stay at CameraPose's defaults; Camera::followRig() doesn't read them.
CameraPose CameraRig::pose(float cameraFov) const {
  CameraPose p;
  p.position = transform().position();
  p.rotation = transform().rotation();
  p.fieldOfView = m_fieldOfView > 0.0f ? m_fieldOfView : cameraFov;
  return p;
}

void CameraRig::onEnable() { scene().system<RenderSystem>().addRig(*this); }

void CameraRig::onDisable() {
  if (RenderSystem* rs = scene().findSystem<RenderSystem>()) rs->removeRig(*this);
}

}  // namespace shelf
