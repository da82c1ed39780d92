#pragma once
// A camera: draws the scene from its object's pose into a rectangle of the screen. While
// following rigs it moves its object to the live CameraRig each frame (late phase) and, when
// the live rig changes, blends from where it was to the new rig with an ease in-out.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/CameraPose.h"
#include "engine/render/Color.h"

namespace shelf {

class CameraRig;
class RenderSystem;

/// Normalised screen rectangle, origin at the bottom left; (0, 0, 1, 1) is the whole screen.
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
  bool operator==(const ViewportRect&) const = default;
};

class Camera : public Component {
 public:
  Camera() = default;

  /// Vertical field of view in degrees.
  float fieldOfView() const { return m_fieldOfView; }
  void setFieldOfView(float degrees);
  /// Near and far clip distances in metres.
  float nearClipPlane() const { return m_near; }
  float farClipPlane() const { return m_far; }
  void setClipPlanes(float nearMetres, float farMetres);
  /// Colour the viewport is cleared to (alpha kept: a render target can be transparent).
  const Color& backgroundColor() const { return m_background; }
  void setBackgroundColor(const Color& c) { m_background = c; }
  /// The part of the screen drawn to, normalised, origin bottom left.
  const ViewportRect& rect() const { return m_rect; }
  void setRect(const ViewportRect& r) { m_rect = r; }
  /// Whether the viewport is cleared to the background colour first (the default), or only
  /// its depth, so the picture is drawn over the cameras of lower depth (a gun over the booth).
  bool clearsColor() const { return m_clearsColor; }
  void setClearsColor(bool on) { m_clearsColor = on; }
  /// Bit n set: the camera draws MeshRenderers on layer n (all layers by default).
  uint32_t cullingMask() const { return m_cullingMask; }
  void setCullingMask(uint32_t mask) { m_cullingMask = mask; }
  /// Cameras with a lower depth draw first (a higher one draws over it).
  int depth() const { return m_depth; }
  void setDepth(int d) { m_depth = d; }

  /// Whether the camera follows the live CameraRig (on by default).
  bool followRigs() const { return m_followRigs; }
  void setFollowRigs(bool on) { m_followRigs = on; }
  /// Seconds a blend to a newly live rig takes (0 cuts).
  float rigBlendSeconds() const { return m_blendSeconds; }
  void setRigBlendSeconds(float s) { m_blendSeconds = s; }
  /// The rig being followed (or blended to), null if none.
  CameraRig* liveRig() const { return m_liveRig; }
  /// True while a blend to the live rig is under way.
  bool isBlending() const { return m_blendElapsed < m_blendDuration; }

  /// The pose and lens as of now (a rig's lens while following one that has its own).
  CameraPose pose() const;
  /// Width / height of its viewport on the current Screen.
  float aspect() const;
  /// The viewport in screen pixels: x, y, width, height (rounded, origin bottom left).
  void pixelRect(int screenW, int screenH, int out[4]) const;
  /// Screen pixel position (origin bottom left) and view depth in metres of a world point.
  Vec3 worldToScreenPoint(const Vec3& world) const;
  /// The world ray through a screen pixel: origin on the near plane and unit direction.
  void screenPointToRay(const Vec2& screenPixels, Vec3& origin, Vec3& direction) const;

  /// Follows `rig` (null: stays put) for one frame of `dt` seconds; called by RenderSystem.
  void followRig(CameraRig* rig, float dt);
  /// Forgets `rig` if it is the live one (it went inactive); the next rig is blended to.
  void dropRig(const CameraRig& rig);

  void onEnable() override;
  void onDisable() override;

 private:
  float m_fieldOfView = 60.0f;
  float m_near = 0.1f;
  float m_far = 1000.0f;
  Color m_background{0.19f, 0.30f, 0.47f, 1.0f};
  ViewportRect m_rect;
  int m_depth = 0;
  bool m_clearsColor = true;
  uint32_t m_cullingMask = 0xffffffffu;
  bool m_followRigs = true;
  float m_blendSeconds = 0.6f;

  float m_lensFov = 60.0f;  // the lens in use: a rig's own lens, or blending to it
  CameraRig* m_liveRig = nullptr;
  bool m_followedBefore = false;
  CameraPose m_blendFrom;
  float m_blendElapsed = 0.0f;
  float m_blendDuration = 0.0f;
};

}  // namespace shelf
