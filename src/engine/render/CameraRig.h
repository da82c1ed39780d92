#pragma once
// A virtual camera: a pose (its object's) and a lens that a Camera can follow. The camera
// follows the highest-priority rig that is active; activating a rig with a higher priority (or
// an equal one, later) makes the camera blend to it, deactivating it blends back.
#include "engine/core/Component.h"
#include "engine/render/CameraPose.h"

namespace shelf {

class CameraRig : public Component {
 public:
  CameraRig() = default;

  /// Higher wins among the active rigs.
  int priority() const { return m_priority; }
  void setPriority(int p) { m_priority = p; }
  /// Vertical field of view in degrees; 0 or less keeps the camera's own.
  float fieldOfView() const { return m_fieldOfView; }
  void setFieldOfView(float degrees) { m_fieldOfView = degrees; }
  /// Seconds of the blend when this rig goes live; negative uses the camera's.
  float blendSeconds() const { return m_blendSeconds; }
  void setBlendSeconds(float s) { m_blendSeconds = s; }

  /// The rig's pose as of now; `cameraFov` fills in when the rig has no lens of its own.
  CameraPose pose(float cameraFov) const;
  /// Order of the last activation (for ties in priority); set by RenderSystem.
  uint64_t activation() const { return m_activation; }
  void setActivation(uint64_t n) { m_activation = n; }

  void onEnable() override;
  void onDisable() override;

 private:
  int m_priority = 10;
  float m_fieldOfView = 0.0f;
  float m_blendSeconds = -1.0f;
  uint64_t m_activation = 0;
};

}  // namespace shelf
