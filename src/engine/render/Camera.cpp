/*
 * Turns a camera object's transform, lens and viewport rectangle into a pose, a pixel rectangle
 * and conversions between world and screen. The conversions start from pose() and pixelRect(), so
 * they agree with each other and see a blend's current view. followRig() runs once per frame,
 * moving the transform and the lens in use towards the live rig. onEnable() and onDisable() add
 * the camera to the scene's RenderSystem and remove it.
 */
#include "engine/render/Camera.h"

#include "engine/core/Accessibility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/CameraRig.h"
#include "engine/render/RenderSystem.h"

namespace shelf {
namespace {
// Slow out of the old view, slow into the new one.
float easeInOut(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

// Sets both the camera's own angle, which followRig() hands to the rig, and the lens in use, so it
// shows at once when no rig is followed.
void Camera::setFieldOfView(float degrees) {
  m_fieldOfView = degrees;
  m_lensFov = degrees;
}

void Camera::setClipPlanes(float nearMetres, float farMetres) {
  // Near stays above zero and far at least 0.1% beyond it, so the projection never divides by an
  // empty depth range: near 1 with far 0.5 gives far 1.001.
  m_near = std::max(1e-4f, nearMetres);
  m_far = std::max(m_near * 1.001f, farMetres);
}

CameraPose Camera::pose() const {
  CameraPose p;
  p.position = transform().position();
  p.rotation = transform().rotation();
  p.fieldOfView = m_lensFov;
  p.nearClip = m_near;
  p.farClip = m_far;
  return p;
}

void Camera::pixelRect(int screenW, int screenH, int out[4]) const {
  const float x0 = std::clamp(m_rect.x, 0.0f, 1.0f), y0 = std::clamp(m_rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(m_rect.x + m_rect.width, 0.0f, 1.0f);
  const float y1 = std::clamp(m_rect.y + m_rect.height, 0.0f, 1.0f);
  out[0] = int(std::lround(x0 * float(screenW)));
  out[1] = int(std::lround(y0 * float(screenH)));
  // Size is the difference of rounded edges, so viewports sharing an edge leave no gap or overlap:
  // on 101 pixels, two halves get 51 and 50.
  out[2] = std::max(0, int(std::lround(x1 * float(screenW))) - out[0]);
  out[3] = std::max(0, int(std::lround(y1 * float(screenH))) - out[1]);
}

float Camera::aspect() const {
  int r[4];
  pixelRect(Screen::width(), Screen::height(), r);
  return r[3] > 0 ? float(r[2]) / float(r[3]) : 1.0f;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  const CameraPose p = pose();
  const Vec4 viewPos = p.view() * Vec4(world, 1.0f);
  const Vec4 clip = p.projection(aspect()) * viewPos;
  int r[4];
  pixelRect(Screen::width(), Screen::height(), r);
  // Keeps the divide finite for a point in the camera's own plane; a negative returned depth marks
  // a point behind it.
  const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  return Vec3(float(r[0]) + (ndc.x * 0.5f + 0.5f) * float(r[2]), float(r[1]) + (ndc.y * 0.5f + 0.5f) * float(r[3]),
              viewPos.z);
}

void Camera::screenPointToRay(const Vec2& screen, Vec3& origin, Vec3& direction) const {
  const CameraPose p = pose();
  int r[4];
  pixelRect(Screen::width(), Screen::height(), r);
  const Vec2 ndc(r[2] > 0 ? (screen.x - float(r[0])) / float(r[2]) * 2.0f - 1.0f : 0.0f,
                 r[3] > 0 ? (screen.y - float(r[1])) / float(r[3]) * 2.0f - 1.0f : 0.0f);
  // Undoes projection and view together; the unprojected points at depth -1 and 1 need dividing by
  // their own w before they are world positions.
  const Mat4 inv = glm::inverse(p.projection(aspect()) * p.view());
  Vec4 nearP = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farP = inv * Vec4(ndc, 1.0f, 1.0f);
  origin = Vec3(nearP) / nearP.w;
  direction = glm::normalize(Vec3(farP) / farP.w - origin);
}

void Camera::dropRig(const CameraRig& rig) {
  if (m_liveRig == &rig) m_liveRig = nullptr;
}

void Camera::followRig(CameraRig* rig, float dt) {
  if (rig != m_liveRig) {
    m_liveRig = rig;
    if (!rig) {
      m_blendElapsed = m_blendDuration = 0.0f;
      return;
    }
    // The first view the camera takes is a cut; every later change blends from wherever
    // the camera is now (also from the middle of another blend).
    const float seconds = rig->blendSeconds() >= 0.0f ? rig->blendSeconds() : m_blendSeconds;
    // Must be taken before the transform moves below, as it is the view on screen now.
    m_blendFrom = pose();
    m_blendElapsed = 0.0f;
    // Reduced motion: every change of view is a cut, no swoop.
    m_blendDuration = m_followedBefore && !Accessibility::reducedMotion() ? std::max(0.0f, seconds) : 0.0f;
    m_followedBefore = true;
  }
  if (!rig) return;
  // Asked again every frame, so a blend homes in on a rig that is itself moving.
  const CameraPose target = rig->pose(m_fieldOfView);
  CameraPose now = target;
  if (m_blendElapsed < m_blendDuration) {
    m_blendElapsed = std::min(m_blendDuration, m_blendElapsed + dt);
    // With 0.15 s of a 0.6 s blend gone, t is 0.25 and e about 0.16.
    const float e = easeInOut(m_blendElapsed / m_blendDuration);
    now.position = glm::mix(m_blendFrom.position, target.position, e);
    now.rotation = glm::slerp(m_blendFrom.rotation, target.rotation, e);
    now.fieldOfView = m_blendFrom.fieldOfView + (target.fieldOfView - m_blendFrom.fieldOfView) * e;
  }
  transform().setPositionAndRotation(now.position, now.rotation);
  m_lensFov = now.fieldOfView;
}

void Camera::onEnable() { scene().system<RenderSystem>().addCamera(*this); }

void Camera::onDisable() {
  if (RenderSystem* rs = scene().findSystem<RenderSystem>()) rs->removeCamera(*this);
}

}  // namespace shelf
