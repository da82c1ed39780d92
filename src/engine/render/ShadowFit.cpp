#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ShadowMap.h"

namespace shelf {
namespace {

// Room added on each side when the casters outgrow the held box, as a share of its size.
constexpr float kRoom = 0.3f;
// Held across more than this many times what a fresh fit with room would be, the map is
// wasting texels.
constexpr float kTooBig = 1.5f;
// Frames the casters' box stands still before the tight fit comes back.
constexpr int kSteadyFrames = 30;
// Metres the box may shift by and still count as standing still.
constexpr float kSteady = 1e-3f;

bool inside(const Bounds& inner, float innerFar, const Bounds& outer, float outerFar) {
  return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
         inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z &&
         innerFar <= outerFar;
}

bool close(const Bounds& a, float aFar, const Bounds& b, float bFar) {
  const Vec3 d = glm::max(glm::abs(a.min - b.min), glm::abs(a.max - b.max));
  return std::max(d.x, std::max(d.y, d.z)) <= kSteady && std::fabs(aFar - bFar) <= kSteady;
}

}  // namespace

void ShadowFit::hold(const Quat& lightRotation, const Bounds& box, float farZ, bool withRoom) {
  m_held = box;
  m_heldFar = farZ;
  if (withRoom) {
    const Vec3 room = box.size() * kRoom + Vec3(0.05f);
    m_held.min -= room;
    m_held.max += room;
    m_heldFar = farZ + room.z;
  }
  m_loose = withRoom;
  m_rotation = lightRotation;
  m_valid = true;
  m_matrix = ShadowMap::project(lightRotation, m_held, m_heldFar);
}

Mat4 ShadowFit::update(const Quat& lightRotation, const std::vector<Bounds>& casters,
                       const std::vector<Bounds>& receivers) {
  float farZ = 0.0f;
  const Bounds box = ShadowMap::lightBox(lightRotation, casters, receivers, farZ);
  if (box.empty()) {
    m_valid = false;
    return Mat4(1.0f);
  }
  m_steadyFrames = close(box, farZ, m_last, m_lastFar) ? m_steadyFrames + 1 : 0;
  m_last = box;
  m_lastFar = farZ;
  const bool turned = !m_valid || std::fabs(glm::dot(glm::normalize(lightRotation), glm::normalize(m_rotation))) <
                                      1.0f - 1e-7f;
  if (turned) {
    hold(lightRotation, box, farZ, false);
  } else if (!inside(box, farZ, m_held, m_heldFar)) {
    hold(lightRotation, box, farZ, true);  // something left it: grow, with room for more
  } else {
    const Vec3 fresh = box.size() * (1.0f + 2.0f * kRoom) + Vec3(0.1f), held = m_held.size();
    if (held.x > kTooBig * fresh.x || held.y > kTooBig * fresh.y) hold(lightRotation, box, farZ, true);
    else if (m_loose && m_steadyFrames >= kSteadyFrames) hold(lightRotation, box, farZ, false);
  }
  return m_matrix;
}

}  // namespace shelf
