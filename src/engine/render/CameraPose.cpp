/*
 * Builds the view and projection matrices of a pose, and makes poses that look at a point or fit a
 * sphere. framing() works out a distance and leaves the orientation to lookAt().
 */
#include "engine/render/CameraPose.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace shelf {

Mat4 CameraPose::view() const {
  // View space is the camera's own frame: +X right, +Y up, +Z forward.
  return glm::inverse(glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation));
}

Mat4 CameraPose::projection(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), std::max(aspect, 1e-4f), nearClip, farClip);
}

CameraPose CameraPose::lookAt(const Vec3& position, const Vec3& target, float fieldOfView) {
  CameraPose p;
  p.position = position;
  p.fieldOfView = fieldOfView;
  Vec3 dir = target - position;
  // Coinciding points give no direction, so the pose keeps its default rotation, along +Z.
  if (glm::dot(dir, dir) < 1e-12f) return p;
  dir = glm::normalize(dir);
  // Within about 2.6 degrees of vertical, +Y is nearly parallel to the view and cannot define a
  // sideways axis.
  const Vec3 up = std::abs(dir.y) > 0.999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  p.rotation = glm::quatLookAtLH(dir, up);
  return p;
}

CameraPose CameraPose::framing(const Vec3& center, float radius, const Vec3& direction, float fieldOfView) {
  const float half = glm::radians(std::clamp(fieldOfView, 1.0f, 170.0f)) * 0.5f;
  // Sine, since the view's edge touches the sphere as a tangent: radius 1 at 30 degrees gives
  // 3.86, with clip planes at 1.86 and 5.86.
  const float distance = std::max(radius, 1e-3f) / std::sin(half);
  const Vec3 dir = glm::dot(direction, direction) > 1e-12f ? glm::normalize(direction) : Vec3(0, 0, 1);
  CameraPose p = lookAt(center - dir * distance, center, fieldOfView);
  p.nearClip = std::max(0.01f, distance - 2.0f * radius);
  p.farClip = distance + 2.0f * radius;
  return p;
}

}  // namespace shelf
